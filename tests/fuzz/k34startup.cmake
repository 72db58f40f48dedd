# The older family's device start-up fed with arbitrary unit replies.
velmo_add_fuzzer(k34startup SOURCES ${CMAKE_SOURCE_DIR}/tests/fuzz/K34StartupFuzz.cpp LIBS K34Device_objs)
