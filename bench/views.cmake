# Timing of the browser tree and list views on a folder of 10,000 items.
if(benchmark_FOUND)
  add_executable(bench_views ${CMAKE_SOURCE_DIR}/bench/ViewsBench.cpp)
  target_include_directories(bench_views PRIVATE ${CMAKE_CURRENT_LIST_DIR})
  target_link_libraries(bench_views PRIVATE velmo_app velmo_core velmo_test_support benchmark::benchmark Qt6::Widgets)
  set_target_properties(bench_views PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench
    BUILD_RPATH "${VELMO_BIN_DIR}")
  velmo_warnings(bench_views)
endif()
