# The newer family's programs, multis, current items and part activity, answered from the
# fuzz input.
velmo_add_fuzzer(w26model SOURCES ${CMAKE_SOURCE_DIR}/tests/fuzz/W26ModelFuzz.cpp LIBS W26_objs)
