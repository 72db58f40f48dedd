# An older-family program's parameter model fed with arbitrary unit replies.
velmo_add_fuzzer(k34programdata SOURCES ${CMAKE_SOURCE_DIR}/tests/fuzz/K34ProgramDataFuzz.cpp LIBS K34Device_objs)
