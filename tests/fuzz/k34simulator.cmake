# The older family's simulated unit fed with whatever a computer might write: requests of every
# section, raw commands, item headers and file bytes, so its request handlers and its readers of
# the program, multi and wave files it takes, and its judge of a sample's header, meet hostile
# input.
velmo_add_fuzzer(k34simulator SOURCES ${CMAKE_SOURCE_DIR}/tests/fuzz/K34SimulatorFuzz.cpp
  ${CMAKE_SOURCE_DIR}/tests/fakeunit/FakeK34Unit.cpp ${CMAKE_SOURCE_DIR}/tests/fakeunit/FakeK34UnitDisk.cpp
  ${CMAKE_SOURCE_DIR}/tests/fakeunit/FakeK34Items.cpp ${CMAKE_SOURCE_DIR}/tests/fakeunit/FakeK34Panel.cpp
  ${CMAKE_SOURCE_DIR}/tests/fakeunit/FakeWavFormat.cpp
  LIBS velmo_core Qt6::Gui)
target_include_directories(fuzz_k34simulator PRIVATE ${CMAKE_SOURCE_DIR}/tests/fakeunit ${CMAKE_SOURCE_DIR}/src)
