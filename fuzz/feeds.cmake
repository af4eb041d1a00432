# The sensor feeds: their assemblers, fed in chunks, and the parsers behind them.
foreach(target depth_line ctd_record winfrog_sentence)
  tarvel_add_fuzzer(fuzz_${target} ${CMAKE_CURRENT_LIST_DIR}/feeds_${target}.cpp tarvel_feeds)
endforeach()
