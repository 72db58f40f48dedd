# The older family's editor windows, opened once offscreen: routed replies, the multi's
# notification block, re-reads and drags from the fuzz input.
velmo_add_fuzzer(k34editors SOURCES ${CMAKE_SOURCE_DIR}/tests/fuzz/K34EditorsFuzz.cpp LIBS K34Device_objs)
