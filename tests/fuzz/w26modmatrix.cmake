# A program's modulation matrix and the name catalogue taken from replies of the unit.
velmo_add_fuzzer(w26modmatrix SOURCES ${CMAKE_SOURCE_DIR}/tests/fuzz/W26ModMatrixFuzz.cpp LIBS W26_objs)
