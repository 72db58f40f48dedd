# Decoding of newer-family reply frames (status, typed values, item lists) and the demo
# responder's reading of request frames. The decoder's sources are compiled in directly with
# the plug-in's settings, so the target needs only the framework.
velmo_add_fuzzer(w26reply SOURCES ${CMAKE_SOURCE_DIR}/tests/fuzz/W26ReplyFuzz.cpp
  ${CMAKE_SOURCE_DIR}/src/devices/w26/protocol/CW26Msg.cpp ${CMAKE_SOURCE_DIR}/src/devices/common/protocol/CDemoResponder.cpp
  LIBS velmo_core)
target_compile_definitions(fuzz_w26reply PRIVATE VELMO_NS=w26 VELMO_FAMILY_w26=1)
