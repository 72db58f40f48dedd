# The newer family's items saved to the computer, every transfer answered from the fuzz input.
velmo_add_fuzzer(w26transfers SOURCES ${CMAKE_SOURCE_DIR}/tests/fuzz/W26TransfersFuzz.cpp LIBS W26_objs)
