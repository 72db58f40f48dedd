# Decoding of newer-family reply frames (status, typed values, item lists) and the demo
# responder's reading of request frames, from the plug-in's protocol layer.
velmo_add_fuzzer(w26reply SOURCES ${CMAKE_SOURCE_DIR}/tests/fuzz/W26ReplyFuzz.cpp LIBS W26_protocol velmo_core)
