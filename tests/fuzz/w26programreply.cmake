# A program's own parameters and its keygroups' lists taken from replies of the unit.
velmo_add_fuzzer(w26programreply SOURCES ${CMAKE_SOURCE_DIR}/tests/fuzz/W26ProgramReplyFuzz.cpp LIBS W26_objs)
