velmo_add_fuzzer(value_text SOURCES ${CMAKE_SOURCE_DIR}/tests/fuzz/ValueTextFuzz.cpp LIBS velmo_core NVComCtrls)
