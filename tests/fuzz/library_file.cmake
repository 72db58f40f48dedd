# The look at a plug-in's file before it is loaded, over arbitrary bytes.
velmo_add_fuzzer(library_file SOURCES ${CMAKE_SOURCE_DIR}/tests/fuzz/LibraryFileFuzz.cpp LIBS velmo_core)
