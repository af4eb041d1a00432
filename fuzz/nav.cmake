# Arbitrary navigator byte streams, cut into chunks, through the framer and the dispatch.
tarvel_add_fuzzer(fuzz_nav_stream ${CMAKE_CURRENT_LIST_DIR}/nav_stream.cpp tarvel_nav)
# Arbitrary messages with correct checksums through the decoders, the text handlers, the
# display texts and the operational input message.
tarvel_add_fuzzer(fuzz_nav_decode ${CMAKE_CURRENT_LIST_DIR}/nav_decode.cpp tarvel_nav)
# Arbitrary navigator byte streams through the link itself: its reads of random sizes, its
# framer, batch, raw log (into memory) and dispatch, against a framer fed the whole stream.
tarvel_add_fuzzer(fuzz_nav_link ${CMAKE_CURRENT_LIST_DIR}/nav_link.cpp tarvel_nav)
