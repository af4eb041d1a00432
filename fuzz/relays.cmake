# Any pair of doubles through the UTM conversion and the pose line.
tarvel_add_fuzzer(fuzz_pose_line ${CMAKE_CURRENT_LIST_DIR}/pose_line_fuzz.cpp tarvel_relays)
