# A memory folder's reading of the unit's item-list replies.
velmo_add_fuzzer(w26itemlist SOURCES ${CMAKE_SOURCE_DIR}/tests/fuzz/W26ItemListFuzz.cpp LIBS W26_objs)
