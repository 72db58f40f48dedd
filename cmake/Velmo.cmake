# Shared helpers of the build.

set(VELMO_WARNINGS -Wall -Wextra -Wno-unused-parameter)

function(velmo_warnings target)
  target_compile_options(${target} PRIVATE ${VELMO_WARNINGS})
endfunction()

# Sources of a folder, re-globbed on every build so that new files join without edits here.
function(velmo_glob out)
  set(result)
  foreach(dir IN LISTS ARGN)
    file(GLOB found CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h ${dir}/*.qrc)
    list(APPEND result ${found})
  endforeach()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# The layers of the source tree, lowest first: platform, framework, controls, then in each plug-in
# its family's protocol (with the common protocol, dialogs and imports), model and disks (with
# the common model), editors (with the common editors); app sits above the framework. Headers are
# included with their layer's path ("framework/CHub.h", "devices/common/protocol/UsbBlockIO.h",
# and in a family "model/CProgram.h", read from the family being built). Each layer's target sees
# src/ only through an include root of links to itself and the layers below it, so an upward
# include does not compile. scripts/check_layers.sh (run by the tests) says the same of every
# source of src/ by file and line, and fails an include of src/ not written with its layer's
# path too. Tests sit above every layer they link and may include any of them: it reads no test.
set(VELMO_LAYER_ROOTS ${CMAKE_BINARY_DIR}/layers)

# Less work for the dynamic loader at start: a shared library's calls of its own functions
# are bound when it is linked rather than looked up at load (its data, the statics shared
# across the program, stay single), only the libraries it uses are recorded, and the
# symbol tables are laid out for faster look-up.
function(velmo_lean_loading target)
  target_link_options(${target} PRIVATE -Wl,-O1 -Wl,--as-needed -Wl,-Bsymbolic-functions)
endfunction()

# velmo_include_root(NAME link folder [link folder ...]): the root NAME whose link (a path below
# the root) points at folder (a path below src/).
function(velmo_include_root name)
  set(root ${VELMO_LAYER_ROOTS}/${name})
  set(pairs ${ARGN})
  while(pairs)
    list(POP_FRONT pairs link folder)
    get_filename_component(parent ${root}/${link} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    # A link left by a checkout elsewhere is made again (removing a link leaves its folder).
    if(IS_SYMLINK ${root}/${link})
      file(READ_SYMLINK ${root}/${link} target)
      if(NOT target STREQUAL ${CMAKE_SOURCE_DIR}/src/${folder})
        file(REMOVE ${root}/${link})
      endif()
    endif()
    if(NOT IS_SYMLINK ${root}/${link})
      file(CREATE_LINK ${CMAKE_SOURCE_DIR}/src/${folder} ${root}/${link} SYMBOLIC)
    endif()
  endwhile()
endfunction()

# A device plug-in: one object library per layer, each compiled with the family's settings and
# seeing only its own layer and those below; ${name}_objs hands every layer's objects to the tests
# that drive the whole plug-in; the module is linked from the layers with hidden visibility and
# exports only its extern "C" entry points.
function(velmo_plugin name ns family)
  set(common ${CMAKE_SOURCE_DIR}/src/devices/common)
  set(fam ${CMAKE_SOURCE_DIR}/src/devices/${family})
  velmo_include_root(${family}-protocol protocol devices/${family}/protocol
    devices/common/protocol devices/common/protocol devices/common/dialogs devices/common/dialogs
    devices/common/imports devices/common/imports)
  velmo_include_root(${family}-model model devices/${family}/model disks devices/${family}/disks
    devices/common/model devices/common/model)
  velmo_include_root(${family}-editors editors devices/${family}/editors devices/common/editors devices/common/editors)
  set(below velmo_core NVComCtrls Qt6::Widgets PkgConfig::LIBUSB)
  foreach(layer protocol model editors)
    if(layer STREQUAL "protocol")
      velmo_glob(srcs ${fam}/protocol ${common}/protocol ${common}/dialogs ${common}/imports)
    elseif(layer STREQUAL "model")
      velmo_glob(srcs ${fam}/model ${fam}/disks ${common}/model)
    else()
      velmo_glob(srcs ${fam}/editors ${common}/editors)
    endif()
    set(target ${name}_${layer})
    add_library(${target} OBJECT ${srcs})
    target_compile_definitions(${target} PUBLIC VELMO_NS=${ns} VELMO_FAMILY_${ns}=1)
    target_include_directories(${target} PUBLIC ${VELMO_LAYER_ROOTS}/${family}-${layer})
    set_target_properties(${target} PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
    target_link_libraries(${target} PUBLIC ${below})
    velmo_warnings(${target})
    set(below ${target})
  endforeach()
  add_library(${name}_objs INTERFACE)
  target_link_libraries(${name}_objs INTERFACE ${name}_editors)
  target_sources(${name}_objs INTERFACE $<TARGET_OBJECTS:${name}_protocol> $<TARGET_OBJECTS:${name}_model>
    $<TARGET_OBJECTS:${name}_editors>)
  add_library(${name} MODULE)
  target_link_libraries(${name} PRIVATE ${name}_protocol ${name}_model ${name}_editors)
  set_target_properties(${name} PROPERTIES PREFIX "" OUTPUT_NAME ${name}
    LIBRARY_OUTPUT_DIRECTORY ${VELMO_BIN_DIR}/devices
    BUILD_RPATH "$ORIGIN/.."
    LINK_DEPENDS ${CMAKE_SOURCE_DIR}/cmake/plugin.map)
  target_link_options(${name} PRIVATE -Wl,--version-script=${CMAKE_SOURCE_DIR}/cmake/plugin.map)
  velmo_lean_loading(${name})
  # A sanitized module leaves the sanitizer's entry points to the program's runtime.
  if(NOT VELMO_SANITIZE)
    target_link_options(${name} PRIVATE -Wl,--no-undefined)
  endif()
endfunction()
