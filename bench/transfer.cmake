# Item transfers through the W26 USB manager over the in-process fake back-end, against a
# plain copy of the same bytes through the same fake.
if(benchmark_FOUND)
  add_executable(transfer_bench
    ${CMAKE_CURRENT_LIST_DIR}/transfer_bench.cpp
    ${CMAKE_SOURCE_DIR}/src/devices/w26/protocol/USBManager.cpp
    ${CMAKE_SOURCE_DIR}/src/devices/w26/protocol/CUSBConnect.cpp
    ${CMAKE_SOURCE_DIR}/src/devices/common/dialogs/CBusyIndicator.cpp
    ${CMAKE_SOURCE_DIR}/src/devices/common/dialogs/CBusyDlg.cpp
    ${CMAKE_SOURCE_DIR}/src/devices/common/dialogs/CProgressBarWnd.cpp
    ${CMAKE_SOURCE_DIR}/src/devices/common/protocol/CStopwatch.cpp
    ${CMAKE_SOURCE_DIR}/src/devices/common/protocol/CItemReceiver.cpp
    ${CMAKE_SOURCE_DIR}/src/devices/common/protocol/CFileServer.cpp
    ${CMAKE_SOURCE_DIR}/src/devices/common/protocol/CSendProgress.cpp
    ${CMAKE_SOURCE_DIR}/src/devices/common/protocol/CBusyReplyShow.cpp
    ${CMAKE_SOURCE_DIR}/src/devices/common/imports/CWavCheck.cpp)
  target_compile_definitions(transfer_bench PRIVATE VELMO_NS=w26 VELMO_FAMILY_w26=1)
  target_include_directories(transfer_bench PRIVATE ${CMAKE_SOURCE_DIR}/src ${VELMO_w26_DIRS})
  target_link_libraries(transfer_bench PRIVATE benchmark::benchmark velmo_core Qt6::Widgets PkgConfig::SNDFILE)
  set_target_properties(transfer_bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench
    BUILD_RPATH "${VELMO_BIN_DIR}")
  velmo_warnings(transfer_bench)
endif()
