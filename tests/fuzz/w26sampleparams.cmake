# A sample's reading of the unit's parameter-list reply, and what it makes of the values.
velmo_add_fuzzer(w26sampleparams SOURCES ${CMAKE_SOURCE_DIR}/tests/fuzz/W26SampleParamsFuzz.cpp LIBS W26_objs)
