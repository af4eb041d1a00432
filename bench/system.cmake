# The console as a whole, measured by small programs that print their figures: its CPU
# time and how long its handlers hold the window, against the simulator or against peers
# that never answer; the relay latency from navigator to sonar host, beside a sensor
# daemon's (gpsd) as a yardstick; and its memory as the lists fill over a long dive (its
# core and dialog run in-process, the lines brought by pseudo-terminals and a peer).
# The system programs can run another build of the console (--console PATH) and compare
# it with a baseline build (--baseline-console PATH). bench_io_floor makes the console's
# system calls and nothing else, as the floor under its CPU time.
if(TARGET tarvel AND TARGET tarvel-sim)
  add_executable(bench_io_floor ${CMAKE_CURRENT_LIST_DIR}/io_floor.cpp)
  target_link_libraries(bench_io_floor PRIVATE tarvel_sim_core)

  add_executable(bench_system_console ${CMAKE_CURRENT_LIST_DIR}/system_console.cpp)
  target_compile_definitions(bench_system_console PRIVATE
    TARVEL_EXE="$<TARGET_FILE:tarvel>" TARVEL_SIM_EXE="$<TARGET_FILE:tarvel-sim>"
    IO_FLOOR_EXE="$<TARGET_FILE:bench_io_floor>")
  target_link_libraries(bench_system_console PRIVATE tarvel_nav util)
  add_dependencies(bench_system_console tarvel tarvel-sim bench_io_floor)

  add_executable(bench_system_relay ${CMAKE_CURRENT_LIST_DIR}/system_relay.cpp)
  target_compile_definitions(bench_system_relay PRIVATE TARVEL_EXE="$<TARGET_FILE:tarvel>")
  target_link_libraries(bench_system_relay PRIVATE tarvel_nav util)
  add_dependencies(bench_system_relay tarvel)

  add_executable(bench_system_lists ${CMAKE_CURRENT_LIST_DIR}/system_lists.cpp)
  target_link_libraries(bench_system_lists PRIVATE tarvel_console util)
endif()
