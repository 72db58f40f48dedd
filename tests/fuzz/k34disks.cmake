# The older family's disk nodes (drives, folders, files) fed with arbitrary unit replies.
velmo_add_fuzzer(k34disks SOURCES ${CMAKE_SOURCE_DIR}/tests/fuzz/K34DisksFuzz.cpp LIBS K34Device_objs)
