# The newer family's editor windows, opened once offscreen: replies, part activity, re-reads
# and drops (with the hub's pane) from the fuzz input.
velmo_add_fuzzer(w26editors SOURCES ${CMAKE_SOURCE_DIR}/tests/fuzz/W26EditorsFuzz.cpp LIBS velmo_app W26_objs)
