# The older family's items saved to the computer, every transfer answered from the fuzz input.
velmo_add_fuzzer(k34transfers SOURCES ${CMAKE_SOURCE_DIR}/tests/fuzz/K34TransfersFuzz.cpp LIBS K34Device_objs)
