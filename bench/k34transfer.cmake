# Item transfers through the K34 USB manager (link included) over the in-process fake back-end,
# against a plain copy of the same bytes through the same fake; and "Save to PC" of many small
# files from the fake K34 unit against a plain write of the same bytes.
if(benchmark_FOUND AND VELMO_TESTS AND TARGET fake_k34)
  add_executable(k34transfer_bench ${CMAKE_CURRENT_LIST_DIR}/k34transfer_bench.cpp)
  target_include_directories(k34transfer_bench PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_CURRENT_LIST_DIR})
  target_link_libraries(k34transfer_bench PRIVATE K34Device_objs velmo_test_support fake_k34 benchmark::benchmark
    velmo_core Qt6::Widgets)
  set_target_properties(k34transfer_bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench
    BUILD_RPATH "${VELMO_BIN_DIR};${VELMO_BIN_DIR}/devices")
  velmo_warnings(k34transfer_bench)
endif()
