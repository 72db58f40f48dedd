# The instrument file and the earlier editor's program file read from arbitrary bytes.
velmo_add_fuzzer(k34insfile SOURCES ${CMAKE_SOURCE_DIR}/tests/fuzz/InsFileFuzz.cpp LIBS K34Device_objs)
velmo_add_fuzzer(k34votafile SOURCES ${CMAKE_SOURCE_DIR}/tests/fuzz/VotaFileFuzz.cpp LIBS K34Device_objs)
