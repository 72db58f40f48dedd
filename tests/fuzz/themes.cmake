# Each family's theme packs put into the user's theme folders: the program-theme menu, the packs
# opened by title, path and menu command, and a device's choices put back from the profile. One
# source, built for each family.
foreach(family IN ITEMS w26 k34)
  if(family STREQUAL "w26")
    set(objs W26_objs)
  else()
    set(objs K34Device_objs)
  endif()
  velmo_add_fuzzer(${family}themes SOURCES ${CMAKE_SOURCE_DIR}/tests/fuzz/ThemesFuzz.cpp LIBS ${objs})
  # The built-in pictures live in the control library, reached only by resource path.
  target_link_options(fuzz_${family}themes PRIVATE "LINKER:--no-as-needed")
endforeach()
