# The yardstick of bench/startup.sh: a bare Qt main window, started and ended the same way as
# the program (VELMO_QUIT_AFTER_MS after its event loop runs).
add_executable(startup_bare_window ${CMAKE_CURRENT_LIST_DIR}/startup_bare_window.cpp)
target_include_directories(startup_bare_window PRIVATE ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(startup_bare_window PRIVATE Qt6::Widgets)
set_target_properties(startup_bare_window PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
