velmo_add_fuzzer(profile SOURCES ${CMAKE_SOURCE_DIR}/tests/fuzz/ProfileFuzz.cpp LIBS velmo_core NVComCtrls)
