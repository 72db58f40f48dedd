# Every editor window the gallery shows, opened in fresh processes on the fake units: first
# open times, requests sent on opening, and the cost of the front panel and the meters left open
# while nothing happens, and of a unit with no window open.
if(VELMO_TESTS AND TARGET fake_w26 AND TARGET fake_k34)
  foreach(family w26 k34)
    file(GLOB gallery_srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/gallery/${family}/*.cpp)
    if(family STREQUAL "w26")
      set(libs fake_w26 W26_objs)
    else()
      set(libs fake_k34 K34Device_objs)
    endif()
    add_executable(editor_bench_${family} ${CMAKE_CURRENT_LIST_DIR}/EditorBenchMain.cpp
      ${CMAKE_CURRENT_LIST_DIR}/editor_bench_${family}.cpp ${gallery_srcs})
    target_include_directories(editor_bench_${family} PRIVATE ${CMAKE_CURRENT_LIST_DIR}
      ${CMAKE_SOURCE_DIR}/tests/gallery ${CMAKE_SOURCE_DIR}/tests/gallery/${family})
    target_link_libraries(editor_bench_${family} PRIVATE ${libs} velmo_test_support velmo_core NVComCtrls Qt6::Widgets)
    target_link_options(editor_bench_${family} PRIVATE "LINKER:--no-as-needed")
    set_target_properties(editor_bench_${family} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench
      BUILD_RPATH "${VELMO_BIN_DIR};${VELMO_BIN_DIR}/devices")
    velmo_warnings(editor_bench_${family})
  endforeach()
endif()
