# The data of drops from other programs, as the browser, the hub's pane and the older family's
# editors read it.
velmo_add_fuzzer(drops SOURCES ${CMAKE_SOURCE_DIR}/tests/fuzz/DropsFuzz.cpp LIBS velmo_app K34Device_objs)
