/*
 * Words a feed's refusals and passes them to the run counting in RefuseSaying.
 */
#include "feeds/refusalreport.h"

#include <utility>

#include "comm/diagout.h"
#include "feeds/quotedinput.h"

namespace {

void SayOnStandardError(const std::string& line) {
    // The line goes in as an argument, so a percent sign in it is not read as a format.
    DiagErr("%s\n", line.c_str());
}

}  // namespace

CRefusalReport::CRefusalReport(const char* what, const char* outcome)
    : CRefusalReport(what, outcome, SayOnStandardError) {}

CRefusalReport::CRefusalReport(const char* what, const char* outcome, Say say)
    : m_what(what), m_outcome(outcome), m_say(std::move(say)) {}

void CRefusalReport::Refuse(const char* text, size_t length, const char* why) {
    // The input is quoted only when the refusal opens a run.
    RefuseSaying([&] {
        return std::string("tarvel: ") + m_what + " refused (" + why +
               "): " + QuotedInput(text, length) + "; " + m_outcome;
    });
}
