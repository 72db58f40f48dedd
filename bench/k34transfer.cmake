# Item transfers through the K34 USB manager (link included) over the in-process fake back-end,
# against a plain copy of the same bytes through the same fake.
if(benchmark_FOUND)
  add_executable(k34transfer_bench ${CMAKE_CURRENT_LIST_DIR}/k34transfer_bench.cpp)
  target_link_libraries(k34transfer_bench PRIVATE K34Device_objs benchmark::benchmark velmo_core Qt6::Widgets)
  set_target_properties(k34transfer_bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench
    BUILD_RPATH "${VELMO_BIN_DIR}")
  velmo_warnings(k34transfer_bench)
endif()
