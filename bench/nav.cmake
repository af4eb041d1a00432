# Navigation frames read, checked, logged and decoded per second through a pseudo-terminal.
add_executable(bench_nav_poll ${CMAKE_CURRENT_LIST_DIR}/nav_poll.cpp)
target_link_libraries(bench_nav_poll PRIVATE tarvel_nav benchmark::benchmark)
