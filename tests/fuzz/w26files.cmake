# Instrument and earlier-editor program files loaded onto a newer-family unit, with the unit's
# replies to the program they make, from the fuzz input.
velmo_add_fuzzer(w26files SOURCES ${CMAKE_SOURCE_DIR}/tests/fuzz/W26FilesFuzz.cpp LIBS W26_objs)
