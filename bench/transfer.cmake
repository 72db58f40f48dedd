# Item transfers through the W26 USB manager over the in-process fake back-end, against a
# plain copy of the same bytes through the same fake; and "Save to PC" of many small files from
# the fake W26 unit against a plain write of the same bytes.
if(benchmark_FOUND AND VELMO_TESTS AND TARGET fake_w26)
  add_executable(transfer_bench ${CMAKE_CURRENT_LIST_DIR}/transfer_bench.cpp)
  target_include_directories(transfer_bench PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_CURRENT_LIST_DIR})
  target_link_libraries(transfer_bench PRIVATE benchmark::benchmark velmo_test_support fake_w26 W26_objs velmo_core
    Qt6::Widgets)
  set_target_properties(transfer_bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench
    BUILD_RPATH "${VELMO_BIN_DIR};${VELMO_BIN_DIR}/devices")
  velmo_warnings(transfer_bench)
endif()
