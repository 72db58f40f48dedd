# An older-family multi and its parts fed with arbitrary unit replies.
velmo_add_fuzzer(k34multi SOURCES ${CMAKE_SOURCE_DIR}/tests/fuzz/K34MultiFuzz.cpp LIBS K34Device_objs)
