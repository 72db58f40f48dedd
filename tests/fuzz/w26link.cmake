# The newer family's link and USB manager fed with arbitrary transfers from a unit: replies,
# busy and keep-alive chunks, poll answers, display images, item blocks and their headers.
velmo_add_fuzzer(w26link
  SOURCES ${CMAKE_SOURCE_DIR}/tests/fuzz/W26LinkFuzz.cpp
    ${CMAKE_SOURCE_DIR}/src/devices/w26/protocol/USBManager.cpp
    ${CMAKE_SOURCE_DIR}/src/devices/w26/protocol/CUSBConnect.cpp
    ${CMAKE_SOURCE_DIR}/src/devices/common/dialogs/CBusyIndicator.cpp
    ${CMAKE_SOURCE_DIR}/src/devices/common/dialogs/CBusyDlg.cpp
    ${CMAKE_SOURCE_DIR}/src/devices/common/dialogs/CProgressBarWnd.cpp
    ${CMAKE_SOURCE_DIR}/src/devices/common/protocol/CStopwatch.cpp
    ${CMAKE_SOURCE_DIR}/src/devices/common/protocol/UsbBlockIO.cpp
    ${CMAKE_SOURCE_DIR}/src/devices/common/protocol/CItemReceiver.cpp
    ${CMAKE_SOURCE_DIR}/src/devices/common/protocol/CFileServer.cpp
    ${CMAKE_SOURCE_DIR}/src/devices/common/protocol/CSendProgress.cpp
    ${CMAKE_SOURCE_DIR}/src/devices/common/protocol/CBusyReplyShow.cpp
    ${CMAKE_SOURCE_DIR}/src/devices/common/imports/CWavCheck.cpp
  LIBS velmo_core Qt6::Widgets PkgConfig::SNDFILE)
target_compile_definitions(fuzz_w26link PRIVATE VELMO_NS=w26 VELMO_FAMILY_w26=1)
target_include_directories(fuzz_w26link PRIVATE ${VELMO_w26_DIRS})
