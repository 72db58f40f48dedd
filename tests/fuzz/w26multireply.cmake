# A multi's and its parts' readings of the unit's replies: part states, part parameters.
velmo_add_fuzzer(w26multireply SOURCES ${CMAKE_SOURCE_DIR}/tests/fuzz/W26MultiReplyFuzz.cpp LIBS W26_objs)
