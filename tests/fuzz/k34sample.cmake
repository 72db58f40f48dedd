# An older-family sample item's reading of the unit's replies about one sample.
velmo_add_fuzzer(k34sample SOURCES ${CMAKE_SOURCE_DIR}/tests/fuzz/K34SampleFuzz.cpp LIBS K34Device_objs)
