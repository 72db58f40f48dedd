# The picture generator draws every built-in picture at build time:
#  - velmo_pictures: an object library with all built-in modules as Qt resources (":/velmo/..."),
#    linked into libNVComCtrls.so;
#  - velmo_themes: the default theme files beside the program (bin/Themes/W26, bin/Themes/K34,
#    bin/ProgramThemes), Qt binary resource files with the same layout.
file(GLOB VELMO_PICGEN_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/picgen/*.cpp ${CMAKE_CURRENT_LIST_DIR}/picgen/*.h)
add_executable(velmo_picgen ${VELMO_PICGEN_SOURCES})
target_link_libraries(velmo_picgen PRIVATE Qt6::Gui)
set_target_properties(velmo_picgen PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools AUTOMOC OFF AUTORCC OFF)
velmo_warnings(velmo_picgen)
# The About picture carries the version; only the file that draws it is built with it.
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/picgen/ProgramPictures.cpp PROPERTIES
  COMPILE_DEFINITIONS VELMO_VERSION="${PROJECT_VERSION}")

set(VELMO_PIC_OUT ${CMAKE_BINARY_DIR}/pictures)
# module name, then the theme file it becomes
set(VELMO_THEME_FILES
  W26Panel "Themes/W26/Default.rcc"
  W26Program "ProgramThemes/w26/norv.wpt"
  K34Panel "Themes/K34/Default.rcc"
  K34Program "ProgramThemes/norv.ntm")

set(_theme_qrcs)
set(_theme_outputs)
set(_theme_commands)
list(LENGTH VELMO_THEME_FILES _n)
math(EXPR _last "${_n} - 1")
foreach(i RANGE 0 ${_last} 2)
  math(EXPR j "${i} + 1")
  list(GET VELMO_THEME_FILES ${i} _module)
  list(GET VELMO_THEME_FILES ${j} _file)
  list(APPEND _theme_qrcs ${VELMO_PIC_OUT}/theme-${_module}.qrc)
  get_filename_component(_dir ${VELMO_BIN_DIR}/${_file} DIRECTORY)
  add_custom_command(OUTPUT ${VELMO_BIN_DIR}/${_file}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${_dir}
    COMMAND Qt6::rcc --binary ${VELMO_PIC_OUT}/theme-${_module}.qrc -o ${VELMO_BIN_DIR}/${_file}
    DEPENDS ${VELMO_PIC_OUT}/picgen.stamp
    COMMENT "Theme file ${_file}" VERBATIM)
  list(APPEND _theme_outputs ${VELMO_BIN_DIR}/${_file})
endforeach()

add_custom_command(OUTPUT ${VELMO_PIC_OUT}/picgen.stamp ${VELMO_PIC_OUT}/builtin.qrc ${_theme_qrcs}
  COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0
          $<TARGET_FILE:velmo_picgen> ${VELMO_PIC_OUT}
  COMMAND ${CMAKE_COMMAND} -E touch ${VELMO_PIC_OUT}/picgen.stamp
  DEPENDS velmo_picgen
  COMMENT "Drawing the built-in pictures" VERBATIM)

add_custom_command(OUTPUT ${VELMO_PIC_OUT}/qrc_velmo_pictures.cpp
  COMMAND Qt6::rcc --name velmo_pictures ${VELMO_PIC_OUT}/builtin.qrc -o ${VELMO_PIC_OUT}/qrc_velmo_pictures.cpp
  DEPENDS ${VELMO_PIC_OUT}/picgen.stamp
  COMMENT "Compiling the built-in pictures" VERBATIM)

add_library(velmo_pictures OBJECT ${VELMO_PIC_OUT}/qrc_velmo_pictures.cpp)
target_link_libraries(velmo_pictures PRIVATE Qt6::Core)
set_target_properties(velmo_pictures PROPERTIES AUTOMOC OFF AUTORCC OFF)

add_custom_target(velmo_themes ALL DEPENDS ${_theme_outputs})
