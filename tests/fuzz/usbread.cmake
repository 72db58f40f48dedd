# A unit's read pipe (its rounding to whole packets and its surplus) with arbitrary transfers.
velmo_add_fuzzer(usbread SOURCES ${CMAKE_SOURCE_DIR}/tests/fuzz/WholePacketReaderFuzz.cpp LIBS velmo_core)
