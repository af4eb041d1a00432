# A raw log of any bytes through tarvel-log's reader, run rule, summary and CSV rows.
tarvel_add_fuzzer(fuzz_review_log ${CMAKE_CURRENT_LIST_DIR}/review_log.cpp tarvel_review)
