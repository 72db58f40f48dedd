# Messages of the simulator link whose lengths come from the other process.
velmo_add_fuzzer(simlink SOURCES ${CMAKE_SOURCE_DIR}/tests/fuzz/SimLinkFuzz.cpp LIBS velmo_core)
