# The newer family's link and USB manager fed with arbitrary transfers from a unit: replies,
# busy and keep-alive chunks, poll answers, display images, item blocks and their headers.
velmo_add_fuzzer(w26link SOURCES ${CMAKE_SOURCE_DIR}/tests/fuzz/W26LinkFuzz.cpp LIBS W26_protocol velmo_core Qt6::Widgets)
