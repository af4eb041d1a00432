// The raw log cut into frames, damage and a cut last frame, each at its offset, however
// the bytes are handed over: whole, byte by byte, or split at any place.
#include "review/logreader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/review/reviewfixture.h"

namespace {

using namespace reviewtest;

// Every event as text: F<offset>+<length> for a frame (with its ID), D<offset>+<length>
// for damage, C<offset>:<have>/<need> for a cut frame.
struct CEvents {
    std::string text;
    // The offset up to which bytes have been explained. Each event must start exactly here and
    // moves it on, so a gap, an overlap or an event out of order fails at once.
    uint64_t accounted = 0;
    void OnFrame(const KearfottMsg& msg, uint64_t offset, size_t length) {
        text += "F" + std::to_string(offset) + "+" + std::to_string(length) + "#" +
                std::to_string(msg.id) + " ";
        EXPECT_EQ(offset, accounted) << "frames and damage follow each other";
        accounted = offset + length;
    }
    void OnDamage(uint64_t offset, uint64_t length) {
        text += "D" + std::to_string(offset) + "+" + std::to_string(length) + " ";
        EXPECT_EQ(offset, accounted);
        accounted = offset + length;
    }
    void OnCutFrame(uint64_t offset, size_t have, size_t need) {
        text += "C" + std::to_string(offset) + ":" + std::to_string(have) + "/" +
                std::to_string(need) + " ";
        EXPECT_EQ(offset, accounted);
        // Advances by the bytes present, not by those the frame needed, so the total still ends at
        // the log's size.
        accounted = offset + have;
    }
};

// Feeds `log` in pieces that end at `cuts`.
std::string Read(const std::vector<uint8_t>& log, const std::vector<size_t>& cuts) {
    CLogReader reader;
    CEvents events;
    size_t from = 0;
    // Cuts must rise and stay within the log, or to - from would wrap.
    for (size_t to : cuts) {
        reader.Feed(log.data() + from, to - from, events);
        from = to;
    }
    reader.Feed(log.data() + from, log.size() - from, events);
    // End settles what is still held back: an unfinished frame may prove to be cut, or damage with
    // a whole frame inside it.
    reader.End(events);
    EXPECT_EQ(events.accounted, log.size()) << "every byte is in a frame, damage or a cut frame";
    EXPECT_EQ(reader.Position(), log.size());
    return events.text;
}

TEST(LogReader, FramesDamageAndCutFramesAtTheirOffsets) {
    const std::vector<uint8_t> nav = NavFrame(7, 100.0);  // 50 bytes
    uint8_t dvlPayload[kDvlPayloadSize] = {};
    const std::vector<uint8_t> dvl = Frame(kDvlMsgId, dvlPayload, sizeof dvlPayload);  // 53
    const char alignText[] = "ALIGN";
    // sizeof counts the closing zero, so the payload is 6 bytes; four more of framing make the 10.
    const std::vector<uint8_t> text =
        Frame(7, reinterpret_cast<const uint8_t*>(alignText), sizeof alignText);  // 10
    std::vector<uint8_t> badNav = nav;
    // Flipping the last byte spoils the checksum and leaves the length alone.
    badNav.back() ^= 0xFF;
    auto join = [](std::initializer_list<std::vector<uint8_t>> parts) {
        std::vector<uint8_t> out;
        for (const auto& p : parts) Append(out, p);
        return out;
    };
    const std::vector<uint8_t> cutDvl(dvl.begin(), dvl.begin() + 20);

    struct Row {
        const char* name;
        std::vector<uint8_t> log;
        const char* events;
    };
    // Damage is one event per stretch, even when it arrives a byte at a time. A cut frame with 20
    // bytes shows its full need of 53, but a lone sync byte carries no length yet, so its need is
    // 0. Where a false sync claims more bytes than the log has left, the reader must go back and
    // still find the text frame at 53.
    const Row rows[] = {
        {"clean", join({nav, dvl, text}), "F0+50#1 F50+53#21 F103+10#7 "},
        {"damage_at_the_start", join({Bytes("xyz"), nav, dvl}), "D0+3 F3+50#1 F53+53#21 "},
        {"damage_in_the_middle_with_a_false_sync", join({nav, {0x01, 0xAA, 0x02, 0x03, 0x04}, dvl}),
         "F0+50#1 D50+5 F55+53#21 "},
        {"damage_at_the_end", join({nav, dvl, Bytes("tail")}), "F0+50#1 F50+53#21 D103+4 "},
        {"a_frame_with_a_bad_checksum_is_damage", join({badNav, dvl}), "D0+50 F50+53#21 "},
        {"cut_last_frame", join({nav, cutDvl}), "F0+50#1 C50:20/53 "},
        {"cut_after_the_sync_byte", join({nav, {0xAA}}), "F0+50#1 C50:1/0 "},
        {"damage_then_a_cut_frame", join({nav, Bytes("zz"), cutDvl}), "F0+50#1 D50+2 C52:20/53 "},
        {"false_sync_claiming_past_the_end_hides_no_frame", join({nav, {0xAA, 0x05, 0xFF}, text}),
         "F0+50#1 D50+3 F53+10#7 "},
        {"text_file", Bytes("kearfott log, 2026-12-16\nnothing here\n"), "D0+38 "},
        {"empty", {}, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Read(row.log, {}), row.events) << "whole";
        // One cut after each byte but the last, which the final Feed in Read delivers. For the
        // empty log there are no cuts, and Feed gets zero bytes.
        std::vector<size_t> everyByte;
        for (size_t i = 1; i < row.log.size(); ++i) everyByte.push_back(i);
        EXPECT_EQ(Read(row.log, everyByte), row.events) << "byte by byte";
        // Every split into two pieces is tried, so a sync byte, a length or a checksum each falls
        // on the boundary once. ASSERT stops at the first bad split instead of reporting hundreds.
        for (size_t cut = 1; cut < row.log.size(); ++cut)
            ASSERT_EQ(Read(row.log, {cut}), row.events) << "split at " << cut;
    }
}

// A model navigator's ten minutes: every frame, none lost, however it is cut.
TEST(LogReader, ModelLogInChunks) {
    const std::vector<uint8_t> log = ModelLog(600.0);
    CLogReader reader;
    CEvents events;
    // The chunk size is no multiple of the 50 or 53 byte frames, so chunk ends wander through
    // them. The last chunk is shorter.
    for (size_t at = 0; at < log.size(); at += 4093)
        reader.Feed(log.data() + at, std::min<size_t>(4093, log.size() - at), events);
    reader.End(events);
    // 15000 navigation and 3000 DVL frames, and six others.
    EXPECT_EQ(reader.Frames(), 600u * 25 + 600u * 5 + 6);
    // A frame's event text holds no letter but F, so any D or C means damage or a cut.
    EXPECT_EQ(events.text.find('D'), std::string::npos);
    EXPECT_EQ(events.text.find('C'), std::string::npos);
    EXPECT_EQ(reader.BadChecksums(), 0u);
}

}  // namespace
