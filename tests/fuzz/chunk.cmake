velmo_add_fuzzer(chunk SOURCES ${CMAKE_SOURCE_DIR}/tests/fuzz/ChunkFuzz.cpp LIBS velmo_core)
