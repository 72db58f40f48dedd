# The MIDI files folder's older-protocol replies and the device's reading of error replies.
velmo_add_fuzzer(w26midireply SOURCES ${CMAKE_SOURCE_DIR}/tests/fuzz/W26MidiReplyFuzz.cpp LIBS W26_objs)
