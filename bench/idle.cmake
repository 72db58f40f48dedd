# The yardstick of bench/idle.sh: a bare Qt window that wakes as often as the program left
# alone does, and does nothing else.
add_executable(idle_yardstick ${CMAKE_CURRENT_LIST_DIR}/idle_yardstick.cpp)
target_link_libraries(idle_yardstick PRIVATE Qt6::Widgets)
set_target_properties(idle_yardstick PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
