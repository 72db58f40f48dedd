# The older family's keygroup file read from arbitrary bytes.
velmo_add_fuzzer(k34kgfile SOURCES ${CMAKE_SOURCE_DIR}/tests/fuzz/K34KgFileFuzz.cpp LIBS K34Device_objs)
