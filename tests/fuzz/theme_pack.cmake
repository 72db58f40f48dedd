velmo_add_fuzzer(theme_pack SOURCES ${CMAKE_SOURCE_DIR}/tests/fuzz/ThemePackFuzz.cpp LIBS velmo_core NVComCtrls)
# The built-in pictures live in the control library, reached only by resource path.
target_link_options(fuzz_theme_pack PRIVATE "LINKER:--no-as-needed")
