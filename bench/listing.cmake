# Listings of both families against their fake units: how each grows with its size.
if(benchmark_FOUND AND VELMO_TESTS AND TARGET fake_w26)
  add_executable(w26_listing_bench ${CMAKE_CURRENT_LIST_DIR}/w26_listing_bench.cpp)
  target_include_directories(w26_listing_bench PRIVATE ${CMAKE_CURRENT_LIST_DIR})
  target_link_libraries(w26_listing_bench PRIVATE benchmark::benchmark velmo_test_support fake_w26 W26_objs velmo_core Qt6::Widgets)
  set_target_properties(w26_listing_bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench
    BUILD_RPATH "${VELMO_BIN_DIR};${VELMO_BIN_DIR}/devices")
  velmo_warnings(w26_listing_bench)
endif()
if(benchmark_FOUND AND VELMO_TESTS AND TARGET fake_k34)
  add_executable(k34_listing_bench ${CMAKE_CURRENT_LIST_DIR}/k34_listing_bench.cpp)
  target_include_directories(k34_listing_bench PRIVATE ${CMAKE_CURRENT_LIST_DIR})
  target_link_libraries(k34_listing_bench PRIVATE benchmark::benchmark velmo_test_support fake_k34 K34Device_objs velmo_core Qt6::Widgets)
  set_target_properties(k34_listing_bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench
    BUILD_RPATH "${VELMO_BIN_DIR};${VELMO_BIN_DIR}/devices")
  velmo_warnings(k34_listing_bench)
endif()
