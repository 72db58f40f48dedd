velmo_add_fuzzer(param_text SOURCES ${CMAKE_SOURCE_DIR}/tests/fuzz/ParamTextFuzz.cpp LIBS velmo_core)
