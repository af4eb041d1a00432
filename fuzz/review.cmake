# tarvel-log: any bytes as a raw log through its reader alone (fuzz_review_log, fast), and
# on through the decoders, the run rule, the summary and the CSV rows (fuzz_review_dive).
tarvel_add_fuzzer(fuzz_review_log ${CMAKE_CURRENT_LIST_DIR}/review_log.cpp tarvel_review)
tarvel_add_fuzzer(fuzz_review_dive ${CMAKE_CURRENT_LIST_DIR}/review_dive.cpp tarvel_review)
