# The console as a whole, measured by small programs that print their figures: its CPU
# time and poll-cycle hold against the simulator, the relay latency from navigator to
# sonar host, and its memory as the lists fill over a long dive.
if(TARGET tarvel AND TARGET tarvel-sim)
  add_executable(bench_system_console ${CMAKE_CURRENT_LIST_DIR}/system_console.cpp)
  target_compile_definitions(bench_system_console PRIVATE
    TARVEL_EXE="$<TARGET_FILE:tarvel>" TARVEL_SIM_EXE="$<TARGET_FILE:tarvel-sim>")
  add_dependencies(bench_system_console tarvel tarvel-sim)

  add_executable(bench_system_relay ${CMAKE_CURRENT_LIST_DIR}/system_relay.cpp)
  target_compile_definitions(bench_system_relay PRIVATE TARVEL_EXE="$<TARGET_FILE:tarvel>")
  target_link_libraries(bench_system_relay PRIVATE tarvel_nav util)
  add_dependencies(bench_system_relay tarvel)

  add_executable(bench_system_lists ${CMAKE_CURRENT_LIST_DIR}/system_lists.cpp)
  target_link_libraries(bench_system_lists PRIVATE tarvel_console)
endif()
