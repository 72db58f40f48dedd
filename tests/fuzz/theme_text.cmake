velmo_add_fuzzer(theme_text SOURCES ${CMAKE_SOURCE_DIR}/tests/fuzz/ThemeTextFuzz.cpp LIBS velmo_core NVComCtrls)
