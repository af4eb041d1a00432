/*
 * Checks the status report in two halves: the JSON text built from the links' health and the
 * counters, and the file that text is put in. CLinkHealth objects are driven by hand with made-up
 * times, reach BuildStatusJson by pointer through StatusFigures, and come out as text, so no real
 * link or waiting is involved. The path check and the file write both answer with an empty string
 * for success and a message for refusal. Tests that touch the disk work in a fresh folder from
 * mkdtemp and remove it at their end.
 */
#include "suite/statusfile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "nav/rawlog.h"

namespace {

namespace fs = std::filesystem;
using Clock = CLinkHealth::Clock;

TEST(StatusFile, JsonOfEveryLink) {
    const Clock::time_point t0 = Clock::time_point(std::chrono::hours(1));
    // The report is built 1.5 s after the last delivery, past this link's one second, so the state
    // expected is "silent".
    CLinkHealth nav("frames", true, std::chrono::seconds(1));
    nav.Opened(t0);
    nav.Delivered(t0, 25);
    nav.ChecksumErrors(1);
    CLinkHealth depth("lines", true, std::chrono::seconds(2));
    depth.Opened(t0);
    depth.Failed(t0, "the peer said \"bye\"\n");
    // Counts one reconnect but leaves the state "failed" and the error text in place. No data was
    // ever delivered here, so the age is null although the link was opened.
    depth.Reconnected();
    CLinkHealth sonar("datagrams", false);
    StatusFigures figures;
    figures.links = {{"kearfott", &nav}, {"depth", &depth}, {"reson", &sonar}};
    // Each counter gets a different value, so two swapped in the output would fail the comparison.
    figures.diagnosticLinesDropped = 4;
    figures.implausibleDepths = 2;
    figures.refusedSentences = 3;
    figures.refusedRecords = 5;
    figures.nmeaSentencesRefused = 6;
    figures.nmeaBatchesDropped = 7;

    // The steady time gives the ages; the separate last argument, 0, gives the printed time, the
    // start of 1970.
    const std::string json = BuildStatusJson(figures, t0 + std::chrono::milliseconds(1500), 0);
    EXPECT_EQ(json,
              "{\"time\": \"1970-01-01T00:00:00Z\", \"ended\": false,\n"
              " \"links\": {\n"
              "  \"kearfott\": {\"state\": \"silent\", \"seconds_since_data\": 1.500, \"count\": "
              "25, \"units\": \"frames\", \"checksum_errors\": 1, \"reconnects\": 0, "
              "\"last_error\": \"\"},\n"
              "  \"depth\": {\"state\": \"failed\", \"seconds_since_data\": null, \"count\": 0, "
              "\"units\": \"lines\", \"checksum_errors\": 0, \"reconnects\": 1, \"last_error\": "
              "\"the peer said \\\"bye\\\"\\u000a\"},\n"
              "  \"reson\": {\"state\": \"closed\", \"seconds_since_data\": null, \"count\": 0, "
              "\"units\": \"datagrams\", \"checksum_errors\": 0, \"reconnects\": 0, "
              "\"last_error\": \"\"}},\n"
              " \"raw_log\": null,\n"
              " \"diagnostic_lines_dropped\": 4,\n"
              " \"implausible_depths\": 2,\n"
              " \"refused_sentences\": 3,\n"
              " \"refused_records\": 5,\n"
              " \"nmea_sentences_refused\": 6,\n"
              " \"nmea_batches_dropped\": 7}\n");
}

// The last write: ended, every link closed whatever it was, the raw log no longer
// logging; the figures are kept as they stand.
TEST(StatusFile, LastWriteSaysEndedWithEveryLinkClosed) {
    const Clock::time_point t0 = Clock::time_point(std::chrono::hours(1));
    CLinkHealth nav("frames", true, std::chrono::seconds(1));
    nav.Opened(t0);
    nav.Delivered(t0, 25);
    CLinkHealth depth("lines", true, std::chrono::seconds(2));
    depth.Connecting(t0);
    depth.Failed(t0, "Connection refused");
    CLinkHealth lidar("messages", false);
    lidar.Connecting(t0);
    // mkdtemp writes the chosen name over the X's, so this must be a writable array.
    char pattern[] = "/tmp/tarvel-status-XXXXXX";
    const fs::path dir = mkdtemp(pattern);
    CRawLog rawLog((dir / "kearfottRaw.out").string());
    StatusFigures figures;
    figures.links = {{"kearfott", &nav}, {"depth", &depth}, {"3datdepth", &lidar}};
    figures.pRawLog = &rawLog;
    figures.bEnded = true;

    // Half a second is within nav's one-second limit and depth has failed, so "closed" on both can
    // come only from bEnded.
    const std::string json = BuildStatusJson(figures, t0 + std::chrono::milliseconds(500), 0);
    EXPECT_EQ(json.rfind("{\"time\": \"1970-01-01T00:00:00Z\", \"ended\": true,\n", 0), 0u) << json;
    const std::string closedState = "\"state\": \"closed\"";
    size_t closed = 0;
    // Stepping `at` by one moves past the match just checked; the count afterwards keeps a report
    // with no states from passing.
    for (size_t at = 0; (at = json.find("\"state\": ", at)) != std::string::npos; ++at) {
        EXPECT_EQ(json.compare(at, closedState.size(), closedState), 0) << json.substr(at, 30);
        ++closed;
    }
    EXPECT_EQ(closed, 3u);
    EXPECT_NE(json.find("\"seconds_since_data\": 0.500, \"count\": 25"), std::string::npos) << json;
    EXPECT_NE(json.find("\"last_error\": \"Connection refused\""), std::string::npos) << json;
    EXPECT_NE(json.find("\"logging\": false, \"frames_logged\": 0"), std::string::npos) << json;
    fs::remove_all(dir);
}

TEST(StatusFile, ReplacedWholeAndRefusedWhereItCannotBe) {
    char pattern[] = "/tmp/tarvel-status-XXXXXX";
    const fs::path dir = mkdtemp(pattern);
    const std::string path = (dir / "status.json").string();
    EXPECT_EQ(CheckStatusPath(path), "");
    EXPECT_EQ(WriteFileAtomically(path, "{\"a\": 1}\n"), "");
    EXPECT_EQ(WriteFileAtomically(path, "{\"a\": 2}\n"), "");
    std::ifstream in(path);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "{\"a\": 2}\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1)
        << "no temporary file is left beside it";
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u);

    // A missing parent folder is an error, not something the write creates.
    EXPECT_NE(WriteFileAtomically((dir / "missing" / "status.json").string(), "x"), "");
    EXPECT_NE(CheckStatusPath((dir / "missing" / "status.json").string()).find("missing"),
              std::string::npos);
    EXPECT_NE(CheckStatusPath(path + "/"), "");
    EXPECT_EQ(CheckStatusPath("status.json"), "") << "a bare name lies in the current folder";
    fs::remove_all(dir);
}

// The status file is made with the mode the site's umask gives files (as the raw log is),
// never widened: under umask 077 only its owner reads it.
TEST(StatusFile, MadeWithTheUmasksMode) {
    char pattern[] = "/tmp/tarvel-status-XXXXXX";
    const fs::path dir = mkdtemp(pattern);
    const std::string path = (dir / "status.json").string();
    struct Row {
        mode_t umask;
        mode_t mode;
    };
    // Each mode is 0666 less the umask's bits: 027 leaves 0640. The file stays between rows, so
    // going from 0600 to 0640 also shows that the replaced file's mode is not inherited.
    const Row rows[] = {{077, 0600}, {027, 0640}, {022, 0644}, {002, 0664}};
    // umask can be read only by setting it; the loop overrides this 022 at once.
    const mode_t before = umask(022);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.umask);
        umask(row.umask);
        ASSERT_EQ(WriteFileAtomically(path, "{}\n"), "");
        struct stat st {};
        ASSERT_EQ(stat(path.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, row.mode);
    }
    // The umask belongs to the whole process, so later tests would inherit the last row's.
    umask(before);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1)
        << "no temporary file is left beside it";
    fs::remove_all(dir);
}

}  // namespace
