# The newer family's disk scan, drive and folder listings and refresh fed with arbitrary
# replies of the unit.
velmo_add_fuzzer(w26diskreply SOURCES ${CMAKE_SOURCE_DIR}/tests/fuzz/W26DiskReplyFuzz.cpp LIBS W26_objs)
