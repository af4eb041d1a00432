# How long a feed read holds the poll cycle when its peer trickles or stops mid-line.
add_executable(bench_feeds_hold ${CMAKE_CURRENT_LIST_DIR}/feeds_hold.cpp)
target_link_libraries(bench_feeds_hold PRIVATE tarvel_feeds benchmark::benchmark util)
