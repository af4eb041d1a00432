# tarvel-log over a day's raw log at the simulator's rates: frames, rows and points a
# second and peak memory of each command, beside gpsbabel converting as many positions
# from NMEA sentences to GPX in the same run.
if(TARGET tarvel-log)
  add_executable(bench_review_log ${CMAKE_CURRENT_LIST_DIR}/review_log.cpp)
  target_compile_definitions(bench_review_log PRIVATE
    TARVEL_LOG_EXE="$<TARGET_FILE:tarvel-log>")
  target_link_libraries(bench_review_log PRIVATE tarvel_review tarvel_sim_core)
  add_dependencies(bench_review_log tarvel-log)
endif()
