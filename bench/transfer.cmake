# Item transfers through the W26 USB manager over the in-process fake back-end, against a
# plain copy of the same bytes through the same fake.
if(benchmark_FOUND)
  add_executable(transfer_bench
    ${CMAKE_CURRENT_LIST_DIR}/transfer_bench.cpp
    ${CMAKE_SOURCE_DIR}/src/devices/w26/USBManager.cpp
    ${CMAKE_SOURCE_DIR}/src/devices/w26/CUSBConnect.cpp
    ${CMAKE_SOURCE_DIR}/src/devices/common/CBusyIndicator.cpp
    ${CMAKE_SOURCE_DIR}/src/devices/common/CBusyDlg.cpp
    ${CMAKE_SOURCE_DIR}/src/devices/common/CProgressBarWnd.cpp
    ${CMAKE_SOURCE_DIR}/src/devices/common/CStopwatch.cpp)
  target_compile_definitions(transfer_bench PRIVATE VELMO_NS=w26 VELMO_FAMILY_w26=1)
  target_include_directories(transfer_bench PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/src/devices/w26)
  target_link_libraries(transfer_bench PRIVATE benchmark::benchmark velmo_core Qt6::Widgets)
  set_target_properties(transfer_bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench
    BUILD_RPATH "${VELMO_BIN_DIR}")
  velmo_warnings(transfer_bench)
endif()
