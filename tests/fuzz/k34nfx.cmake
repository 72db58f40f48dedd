# Effects preset files read from arbitrary bytes, then applied to a model of the board.
velmo_add_fuzzer(k34nfx SOURCES ${CMAKE_SOURCE_DIR}/tests/fuzz/K34NfxFuzz.cpp LIBS K34Device_objs)
