# Timing of the browser tree and list views on a folder of 10,000 items.
if(benchmark_FOUND)
  add_executable(bench_views
    ${CMAKE_SOURCE_DIR}/bench/ViewsBench.cpp
    ${CMAKE_SOURCE_DIR}/src/app/CVelmoTreeView.cpp
    ${CMAKE_SOURCE_DIR}/src/app/CVelmoTreeViewIconCache.cpp
    ${CMAKE_SOURCE_DIR}/src/app/CVelmoTreeViewMimeData.cpp
    ${CMAKE_SOURCE_DIR}/src/app/CHubListView.cpp
    ${CMAKE_SOURCE_DIR}/src/app/CHubListViewModel.cpp
    ${CMAKE_SOURCE_DIR}/src/app/CPrompt.cpp)
  target_include_directories(bench_views PRIVATE ${CMAKE_SOURCE_DIR}/src/app ${CMAKE_CURRENT_LIST_DIR})
  target_link_libraries(bench_views PRIVATE velmo_core benchmark::benchmark Qt6::Widgets)
  set_target_properties(bench_views PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench
    BUILD_RPATH "${VELMO_BIN_DIR}")
  velmo_warnings(bench_views)
endif()
