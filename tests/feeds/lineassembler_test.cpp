/*
 * Checks that CLineAssembler finds the same lines in a stream however its bytes are grouped into
 * reads. Assemble runs one assembler over a list of chunks, and the table test compares its output
 * for the whole stream, for single bytes and for each cut in two. The depth and sentence formats
 * wait for a start byte and drop a line that grows too long, while the CTD format has no start
 * byte and closes a record at 80 bytes. A last test covers Reset in the middle of a line.
 */
#include "feeds/lineassembler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "feeds/ctdfeed.h"
#include "feeds/depthfeed.h"
#include "feeds/winfrogfeed.h"

namespace {

using Lines = std::vector<std::string>;

// One assembler serves all the chunks, so a line begun in one is carried into the next.
Lines Assemble(const LineFormat& format, const std::vector<std::string>& chunks) {
    CLineAssembler lines(format);
    Lines out;
    for (const std::string& chunk : chunks) {
        lines.Feed(chunk.data(), chunk.size(), [&](const char* line, int length) {
            // The byte after the line must be zero, so that a receiver can scan the line as a C
            // string.
            EXPECT_EQ(line[length], '\0');
            out.emplace_back(line, length);
        });
    }
    return out;
}

// `length` counts head, spaces and tail, and must be no less than head and tail together, or the
// unsigned subtraction wraps. Padded("*0001 1.97", 39, "\r\n") is 10 bytes, 27 spaces and 2 bytes.
std::string Padded(const std::string& head, size_t length, const std::string& tail) {
    return head + std::string(length - head.size() - tail.size(), ' ') + tail;
}

// Every row is fed whole, a byte at a time, and cut in two at every byte boundary: the
// lines that come out must not depend on how the stream was cut.
TEST(LineAssembler, SameLinesHoweverTheStreamIsCut) {
    const std::string fix = "$GPGGA,1,2,N,3,E,1,2,3,4,5,6\r\n";
    struct Row {
        const char* name;
        LineFormat format;
        std::string stream;
        Lines lines;
    };
    // The limits are tested on both sides: 39 and 40 bytes for depth, 255 and 256 for a sentence.
    // After an overlong line, "tail\n" is dropped too, since it has no start byte. A CTD record
    // whose line feed is its 80th byte ends once, with no empty record after it. The final "5" is
    // an unfinished record and stays inside.
    const Row rows[] = {
        {"depth line", kDepthLineFormat, "*0001 1.97\r\n", {"*0001 1.97\r\n"}},
        {"bytes before the start byte dropped",
         kDepthLineFormat,
         "97\r\n*0001 1.97\r\n",
         {"*0001 1.97\r\n"}},
        {"three lines together, each kept",
         kDepthLineFormat,
         "*0001 1\n*0001 2\n*0001 3\n",
         {"*0001 1\n", "*0001 2\n", "*0001 3\n"}},
        {"39 bytes kept",
         kDepthLineFormat,
         Padded("*0001 1.97", 39, "\r\n"),
         {Padded("*0001 1.97", 39, "\r\n")}},
        {"40 bytes dropped up to the next start byte",
         kDepthLineFormat,
         Padded("*0001 1.97", 40, "\r\n") + "tail\n*0001 2\n",
         {"*0001 2\n"}},
        {"a start byte cuts the line before it",
         kDepthLineFormat,
         "*0001 10*0001 101.97\r\n",
         {"*0001 101.97\r\n"}},
        {"cut sentence followed at once by the next",
         kWinfrogSentenceFormat,
         fix.substr(0, 12) + fix,
         {fix}},
        {"255-byte sentence kept",
         kWinfrogSentenceFormat,
         Padded("$GPGGA,1", 255, "\r\n"),
         {Padded("$GPGGA,1", 255, "\r\n")}},
        {"256-byte sentence dropped",
         kWinfrogSentenceFormat,
         Padded("$GPGGA,1", 256, "\r\n") + fix,
         {fix}},
        {"unfinished line gives nothing", kWinfrogSentenceFormat, fix.substr(0, 20), {}},
        {"record ends at its line feed",
         kCtdRecordFormat,
         "1, 2, 3\r\n4, 5, 6\r\n",
         {"1, 2, 3\r\n", "4, 5, 6\r\n"}},
        {"padded records with line feeds",
         kCtdRecordFormat,
         Padded("1, 2", 80, "\r\n") + Padded("3, 4", 80, "\r\n"),
         {Padded("1, 2", 80, "\r\n"), Padded("3, 4", 80, "\r\n")}},
        {"80 bytes without a line feed end a record",
         kCtdRecordFormat,
         Padded("1, 2", 80, ";") + Padded("3, 4", 80, ";") + "5",
         {Padded("1, 2", 80, ";"), Padded("3, 4", 80, ";")}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(Assemble(r.format, {r.stream}), r.lines) << "whole";
        std::vector<std::string> bytes;
        for (char c : r.stream) bytes.emplace_back(1, c);
        EXPECT_EQ(Assemble(r.format, bytes), r.lines) << "byte by byte";
        // Runs from 1 to size - 1, so neither part is empty.
        for (size_t cut = 1; cut < r.stream.size(); ++cut) {
            EXPECT_EQ(Assemble(r.format, {r.stream.substr(0, cut), r.stream.substr(cut)}), r.lines)
                << "cut at " << cut;
        }
    }
}

TEST(LineAssembler, ResetDropsTheLineBegun) {
    CLineAssembler lines(kDepthLineFormat);
    Lines out;
    auto keep = [&](const char* line, int length) { out.emplace_back(line, length); };
    lines.Feed("*0001 12", 8, keep);
    // Without this the next bytes would complete "*0001 12.5\n", a well-formed line made from both
    // sides of the reset.
    lines.Reset();
    lines.Feed(".5\n*0001 3\n", 11, keep);
    EXPECT_EQ(out, Lines{"*0001 3\n"});
}

}  // namespace
