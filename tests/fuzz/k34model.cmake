# The older family's programs, multis, current items, notifications and disk-folder copies,
# answered from the fuzz input.
velmo_add_fuzzer(k34model SOURCES ${CMAKE_SOURCE_DIR}/tests/fuzz/K34ModelFuzz.cpp LIBS K34Device_objs)
