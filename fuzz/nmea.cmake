# The NMEA sentences: any record and context through the builders, any body through the
# framing.
tarvel_add_fuzzer(fuzz_nmea_sentences ${CMAKE_CURRENT_LIST_DIR}/nmea_sentences_fuzz.cpp
                  tarvel_relays)
