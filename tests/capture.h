// What the code under test printed since testing::internal::CaptureStdout (or
// CaptureStderr). The console's diagnostic lines are written by the diagnostic output
// behind the caller's back, so they are flushed before the capture is taken.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "comm/diagout.h"

inline std::string TakeCapturedStdout() {
    DiagFlush(10000);
    return testing::internal::GetCapturedStdout();
}

inline std::string TakeCapturedStderr() {
    DiagFlush(10000);
    return testing::internal::GetCapturedStderr();
}
