# Instrument, earlier-editor program and keygroup files read from disk by the older family,
# with the unit's replies to what they make, from the fuzz input.
velmo_add_fuzzer(k34files SOURCES ${CMAKE_SOURCE_DIR}/tests/fuzz/K34FilesFuzz.cpp LIBS K34Device_objs)
