# The older family's link and USB manager fed with arbitrary transfers from a unit: replies,
# busy frames and keep-alive markers, poll and meter answers, display images, item chunks and
# their length words, and the unit's requests for pieces of a file.
velmo_add_fuzzer(k34link SOURCES ${CMAKE_SOURCE_DIR}/tests/fuzz/K34LinkFuzz.cpp LIBS K34Device_objs)
