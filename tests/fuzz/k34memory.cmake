# The older family's memory tree (memory node, folders, items) fed with arbitrary unit replies.
velmo_add_fuzzer(k34memory SOURCES ${CMAKE_SOURCE_DIR}/tests/fuzz/K34MemoryFuzz.cpp LIBS K34Device_objs)
