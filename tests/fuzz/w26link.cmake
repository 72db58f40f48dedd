# The newer family's link and USB manager fed with arbitrary transfers from a unit: replies,
# busy and keep-alive chunks, poll answers, display images, item blocks and their headers.
velmo_add_fuzzer(w26link
  SOURCES ${CMAKE_SOURCE_DIR}/tests/fuzz/W26LinkFuzz.cpp
    ${CMAKE_SOURCE_DIR}/src/devices/w26/USBManager.cpp
    ${CMAKE_SOURCE_DIR}/src/devices/w26/CUSBConnect.cpp
    ${CMAKE_SOURCE_DIR}/src/devices/common/CBusyIndicator.cpp
    ${CMAKE_SOURCE_DIR}/src/devices/common/CBusyDlg.cpp
    ${CMAKE_SOURCE_DIR}/src/devices/common/CProgressBarWnd.cpp
    ${CMAKE_SOURCE_DIR}/src/devices/common/CStopwatch.cpp
  LIBS velmo_core Qt6::Widgets)
target_compile_definitions(fuzz_w26link PRIVATE VELMO_NS=w26 VELMO_FAMILY_w26=1)
target_include_directories(fuzz_w26link PRIVATE ${CMAKE_SOURCE_DIR}/src/devices/w26)
