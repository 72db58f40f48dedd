# The newer family's device start-up and memory counts fed with arbitrary unit replies.
velmo_add_fuzzer(w26startup SOURCES ${CMAKE_SOURCE_DIR}/tests/fuzz/W26StartupFuzz.cpp LIBS W26_objs)
