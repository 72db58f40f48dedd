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

# Each family's folder is in layers: protocol and link, model, disks, editors. Headers are
# included by bare name from any layer of the family, so these are its include folders.
foreach(family w26 k34)
  set(VELMO_${family}_DIRS)
  foreach(layer protocol model disks editors)
    list(APPEND VELMO_${family}_DIRS ${CMAKE_SOURCE_DIR}/src/devices/${family}/${layer})
  endforeach()
endforeach()

# Less work for the dynamic loader at start: a shared library's calls of its own functions
# are bound when it is linked rather than looked up at load (its data, the statics shared
# across the program, stay single), only the libraries it uses are recorded, and the
# symbol tables are laid out for faster look-up.
function(velmo_lean_loading target)
  target_link_options(${target} PRIVATE -Wl,-O1 -Wl,--as-needed -Wl,-Bsymbolic-functions)
endfunction()

# A device plug-in: an object library (so tests can link the same objects), and the
# module built from it with hidden visibility that exports only its extern "C" entry points.
function(velmo_plugin name ns family)
  set(layers ${VELMO_${family}_DIRS})
  velmo_glob(srcs ${layers})
  file(GLOB common_dirs LIST_DIRECTORIES true CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/devices/common/*)
  foreach(dir IN LISTS common_dirs)
    if(IS_DIRECTORY ${dir})
      velmo_glob(common_srcs ${dir})
      list(APPEND srcs ${common_srcs})
    endif()
  endforeach()
  add_library(${name}_objs OBJECT ${srcs})
  target_compile_definitions(${name}_objs PUBLIC VELMO_NS=${ns} VELMO_FAMILY_${ns}=1)
  target_include_directories(${name}_objs PUBLIC ${CMAKE_SOURCE_DIR}/src ${layers})
  set_target_properties(${name}_objs PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  target_link_libraries(${name}_objs PUBLIC velmo_core NVComCtrls Qt6::Widgets PkgConfig::LIBUSB PkgConfig::SNDFILE)
  velmo_warnings(${name}_objs)
  add_library(${name} MODULE $<TARGET_OBJECTS:${name}_objs>)
  target_link_libraries(${name} PRIVATE ${name}_objs)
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
