velmo_add_fuzzer(k34reply SOURCES ${CMAKE_SOURCE_DIR}/tests/fuzz/K34ReplyFuzz.cpp LIBS K34Device_objs)
