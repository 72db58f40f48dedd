# The check of a sample file before it goes to a unit's memory, on arbitrary bytes.
velmo_add_fuzzer(wavcheck SOURCES ${CMAKE_SOURCE_DIR}/tests/fuzz/WavCheckFuzz.cpp LIBS K34Device_objs)
