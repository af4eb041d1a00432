// tarvel-log as a user or a script runs it: each bad input with its message and exit
// code, -o that never overwrites, two logs given together, a locale with a decimal
// comma, the picture without a display, and the track read back by gpsbabel.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "review/navclock.h"
#include "tests/review/reviewfixture.h"

namespace {

namespace fs = std::filesystem;
using namespace reviewtest;

// Starts the built program in a child process for each case, with its own folder, a clean
// environment and its output caught in files, then checks exit code, messages and what was
// written. Input logs are made by the fixture and written to the folder first; Run then returns
// when the child has ended, so its files can be read at once. Expected exit codes are 0 for
// success, 1 for a log read in spite of damage or a cut, 2 for bad use, 3 for a log that cannot be
// opened, 4 for input with no frames and 5 for output that cannot be written. The track test also
// hands the output to gpsbabel and compares what comes back with the records decoded here.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The stream is a temporary, closed at the end of the statement, so the bytes are in the file
// before a child is started to read it.
void WriteFile(const fs::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

// What one run left behind. Run sets the code to the exit code, or to 128 plus the signal number
// when the program was killed: 139 for signal 11.
struct Result {
    int code = -1;
    std::string out;
    std::string err;
};

struct RunOptions {
    std::vector<std::string> env;  // NAME=value, added to a clean environment
    // An empty input by default, so a program that reads standard input meets its end at once and
    // does not wait on a terminal.
    fs::path stdinFile = "/dev/null";
    bool bAsNobody = false;  // run as user nobody (for a file root could still read)
};

class TarvelLog : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the name it chose over the X's, so this must be an array that can be
        // changed and not a pointer to a literal.
        char pattern[] = "/tmp/tarvel-log-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_dir = pattern;
        // mkdtemp gives the folder to its owner alone. User nobody must be able to enter it too,
        // or the unreadable-file case would fail at the folder and not at the file.
        chmod(m_dir.c_str(), 0755);
    }
    void TearDown() override { fs::remove_all(m_dir); }

    // Runs tarvel-log with `args` in the test's folder, its output in files.
    Result Run(const std::vector<std::string>& args, const RunOptions& options = {}) {
        // Kept in the test's folder under names no test uses, and removed once read.
        const fs::path out = m_dir / ".stdout";
        const fs::path err = m_dir / ".stderr";
        const pid_t pid = fork();
        if (pid == 0) {
            // The child leaves with _exit throughout, which skips the exit handlers and the
            // buffered test output it inherited from the parent. 127 is the shell's code for a
            // command that could not be started.
            if (chdir(m_dir.c_str()) != 0)
                _exit(127);
            // Done before the change of user, since nobody may not create files in this folder.
            if (!freopen(options.stdinFile.c_str(), "r", stdin) ||
                !freopen(out.c_str(), "w", stdout) || !freopen(err.c_str(), "w", stderr))
                _exit(127);
            // The group goes first: once the user is no longer root, the group can't be changed.
            // When the tests don't run as root this step is skipped, as a file of mode 0 is then
            // closed to its owner as well.
            if (options.bAsNobody && geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
                _exit(127);
            // The strings must live until execve, because argv holds pointers into them; the same
            // goes for env and envp below. Both pointer arrays end with a null.
            std::vector<std::string> all{TARVEL_LOG_BINARY};
            all.insert(all.end(), args.begin(), args.end());
            std::vector<char*> argv;
            for (std::string& a : all) argv.push_back(a.data());
            argv.push_back(nullptr);
            // The caller's own variables are not passed on, so a test's result does not depend on
            // the locale or display of whoever runs it.
            std::vector<std::string> env = options.env;
            env.push_back("PATH=/usr/bin:/bin");
            std::vector<char*> envp;
            for (std::string& e : env) envp.push_back(e.data());
            envp.push_back(nullptr);
            execve(TARVEL_LOG_BINARY, argv.data(), envp.data());
            // Reached only if execve fails, as it does not return otherwise.
            _exit(127);
        }
        int status = 0;
        // Waiting comes before reading the two files, so that they hold all the program wrote.
        waitpid(pid, &status, 0);
        Result result;
        result.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        result.out = ReadFile(out);
        result.err = ReadFile(err);
        // Tests that count the folder's entries must not meet these two.
        fs::remove(out);
        fs::remove(err);
        return result;
    }

    fs::path m_dir;
};

// Each input that is not a log to read, with its message on standard error and its code.
TEST_F(TarvelLog, BadInputs) {
    WriteFile(m_dir / "empty.out", {});
    WriteFile(m_dir / "notes.txt", Bytes("dive 7: nav logged to kearfottRaw.out\n"));
    fs::create_directory(m_dir / "folder");
    WriteFile(m_dir / "secret.out", ModelLog(2.0));
    // No permission for anyone. Root would still read it, which is why the row for this file asks
    // for nobody.
    chmod((m_dir / "secret.out").c_str(), 0);
    // Two bytes in front of a good log: one stretch of damage at offset 0, after which the frames
    // are still found.
    std::vector<uint8_t> damaged = Bytes("xx");
    Append(damaged, ModelLog(2.0));
    WriteFile(m_dir / "damaged.out", damaged);
    std::vector<uint8_t> cut = ModelLog(2.0);
    // Ten bytes less leave the last frame begun but not finished.
    cut.resize(cut.size() - 10);
    WriteFile(m_dir / "cut.out", cut);
    WriteFile(m_dir / "good.out", ModelLog(2.0));

    struct Row {
        const char* name;
        std::vector<std::string> args;
        int code;
        const char* message;  // on standard error
        // The members with defaults come last, so most rows can leave them out.
        bool bAsNobody = false;
        const char* stdinFile = nullptr;
    };
    // Where a good log is given with a missing one, the missing one decides the code. The text
    // file's 38 bytes are the length of its one line with the newline.
    const Row rows[] = {
        {"missing",
         {"csv", "no-such.out"},
         3,
         "tarvel-log: no-such.out: No such file or directory\n"},
        {"folder", {"folder"}, 3, "tarvel-log: folder: a folder, not a raw log\n"},
        {"unreadable", {"secret.out"}, 3, "tarvel-log: secret.out: Permission denied\n", true},
        {"empty", {"gpx", "empty.out"}, 4, "tarvel-log: empty.out: empty: no frames\n"},
        {"empty_standard_input", {"-"}, 4, "tarvel-log: -: empty: no frames\n", false, "empty.out"},
        {"text_file",
         {"kml", "notes.txt"},
         4,
         "tarvel-log: notes.txt: not a raw log: no navigator frame in 38 bytes\n"},
        {"damaged",
         {"csv", "damaged.out"},
         1,
         "tarvel-log: damaged.out: 2 bytes of damage in 1 stretch, the first at offset 0; every "
         "good frame was read\n"},
        {"cut", {"csv", "cut.out"}, 1, "tarvel-log: cut.out: a frame cut at the end (offset"},
        {"good_and_missing_together",
         {"good.out", "gone.out"},
         3,
         "tarvel-log: gone.out: No such file or directory\n"},
        {"unknown_option",
         {"csv", "--quiet", "good.out"},
         2,
         "tarvel-log: unknown option '--quiet'\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        RunOptions options;
        options.bAsNobody = row.bAsNobody;
        if (row.stdinFile != nullptr)
            options.stdinFile = m_dir / row.stdinFile;
        const Result result = Run(row.args, options);
        EXPECT_EQ(result.code, row.code) << result.err;
        // rfind from position 0 asks whether the text begins with the message, so the "cut" row
        // can stop before the offset and need not know it.
        EXPECT_EQ(result.err.rfind(row.message, 0), 0u) << result.err;
        if (row.code >= 2) {
            // A CSV row begins with its run number, so a newline followed by "1," would be a first
            // run's row after the header.
            EXPECT_EQ(result.out.find("\n1,"), std::string::npos) << "no rows for a log not read";
        }
    }
}

// -o never overwrites a file without --force, and writes nothing when a log is bad.
TEST_F(TarvelLog, OutputFile) {
    WriteFile(m_dir / "dive.out", ModelLog(5.0));
    WriteFile(m_dir / "dive.csv", Bytes("a spreadsheet of mine"));
    Result result = Run({"csv", "dive.out", "-o", "dive.csv"});
    EXPECT_EQ(result.code, 2);
    EXPECT_EQ(result.err, "tarvel-log: dive.csv exists; give --force to replace it\n");
    EXPECT_EQ(ReadFile(m_dir / "dive.csv"), "a spreadsheet of mine");

    // The same call with --force replaces the file, and with -o nothing goes to standard output.
    result = Run({"csv", "dive.out", "-o", "dive.csv", "--force"});
    EXPECT_EQ(result.code, 0) << result.err;
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(ReadFile(m_dir / "dive.csv").rfind("run,counter,time_s,", 0), 0u);

    WriteFile(m_dir / "notes.txt", Bytes("not a log"));
    // The first log is good and the second is not. The output must then be absent, not left
    // holding the first log's track.
    result = Run({"gpx", "dive.out", "notes.txt", "-o", "dive.gpx"});
    EXPECT_EQ(result.code, 4);
    EXPECT_NE(result.err.find("tarvel-log: dive.gpx was not written\n"), std::string::npos)
        << result.err;
    EXPECT_FALSE(fs::exists(m_dir / "dive.gpx"));

    result = Run({"gpx", "dive.out", "-o", "no/such/folder.gpx"});
    EXPECT_EQ(result.code, 5);
    EXPECT_NE(result.err.find("No such file or directory"), std::string::npos) << result.err;
    // The three are dive.out, dive.csv and notes.txt; a temporary file left by one of the failed
    // runs would make a fourth.
    EXPECT_EQ(std::distance(fs::directory_iterator(m_dir), {}), 3) << "no temporary file left";
}

// Two logs given together: a run that goes on from the first into the second, and a
// later dive's run in a third; the rows continue with one header.
TEST_F(TarvelLog, LogsGivenTogether) {
    CModelLog model(43.0, 5.0, 25.0, kSixAm);
    std::vector<uint8_t> first;
    std::vector<uint8_t> second;
    model.AppendUntil(30.0, first);
    // The same model goes on from where it stopped, so b.out begins with counter 750 at 30 s and
    // continues the run of a.out.
    model.AppendUntil(60.0, second);
    WriteFile(m_dir / "a.out", first);
    WriteFile(m_dir / "b.out", second);
    // A fresh model an hour later: its counter starts again at 0, which begins run 2.
    WriteFile(m_dir / "c.out", ModelLog(10.0, kSixAm + 3600.0));

    Result result = Run({"a.out", "b.out", "c.out"});
    EXPECT_EQ(result.code, 0) << result.err;
    EXPECT_NE(result.out.find("log 2: b.out, "), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("run 1 (begins in log 1): 06:00:00.000 to 06:00:59.960"),
              std::string::npos)
        << result.out;
    EXPECT_NE(result.out.find("  navigation messages: 1500; counter gaps: 0\n"), std::string::npos);
    EXPECT_NE(result.out.find("run 2 (begins in log 3): 07:00:00.000"), std::string::npos);
    // The time between runs is not counted: 59.96 s and 9.96 s make 69.92 s. The messages are 1500
    // and 250.
    EXPECT_NE(result.out.find("all runs: 2 runs, 69.920 s, 1750 navigation messages"),
              std::string::npos)
        << result.out;

    result = Run({"csv", "a.out", "b.out", "c.out"});
    EXPECT_EQ(result.code, 0);
    // One header for the three logs together, then a row per navigation message.
    EXPECT_EQ(std::count(result.out.begin(), result.out.end(), '\n'), 1 + 1750);
    // Counter 750 at 21600 + 30 s is the first row from b.out, still in run 1. The row checked
    // next is run 2's first, at 7 * 3600 = 25200 s.
    EXPECT_NE(result.out.find("\r\n1,750,21630.00000,"), std::string::npos) << "into b.out";
    EXPECT_NE(result.out.find("\r\n2,0,25200.00000,"), std::string::npos);

    // The same through standard input, as one stream.
    std::vector<uint8_t> joined = first;
    Append(joined, second);
    WriteFile(m_dir / "joined.out", joined);
    RunOptions piped;
    piped.stdinFile = m_dir / "joined.out";
    const Result fromStdin = Run({"csv", "-"}, piped);
    const Result fromFiles = Run({"csv", "a.out", "b.out"});
    // Where the log was split between files must not show in the rows, so both outputs are
    // compared whole.
    EXPECT_EQ(fromStdin.out, fromFiles.out);
}

// Under a locale with a decimal comma, every number still has a point: the CSV keeps
// its columns, the GPX, KML and summary their points.
TEST_F(TarvelLog, DecimalCommaLocaleStillWritesPoints) {
    const char* const candidates[] = {"de_DE.UTF-8", "de_DE.utf8",  "fr_FR.UTF-8", "nl_NL.UTF-8",
                                      "es_ES.UTF-8", "it_IT.UTF-8", "ru_RU.UTF-8"};
    std::string locale;
    for (const char* name : candidates) {
        // The locale is set in this process just to learn whether it is installed, and its decimal
        // sign is checked rather than taken from its name.
        if (std::setlocale(LC_NUMERIC, name) != nullptr &&
            std::string(std::localeconv()->decimal_point) == ",") {
            locale = name;
            break;
        }
    }
    // Put back before anything else is formatted, since this process makes numbers of its own.
    std::setlocale(LC_NUMERIC, "C");
    if (locale.empty())
        GTEST_SKIP() << "no locale with a decimal comma is installed (de_DE.UTF-8 expected; "
                        "scripts/setup installs it)";

    WriteFile(m_dir / "dive.out", ModelLog(5.0));
    RunOptions options;
    // LC_ALL overrides the other locale variables, so the child takes this locale for numbers if
    // it asks for the environment's.
    options.env = {"LC_ALL=" + locale, "LANG=" + locale};
    const Result csv = Run({"csv", "--date", "2026-12-16", "dive.out"}, options);
    ASSERT_EQ(csv.code, 0) << csv.err;
    std::istringstream lines(csv.out);
    std::string line;
    std::getline(lines, line);
    // The header has no numbers, so its commas give the true number of columns; a number with a
    // decimal comma would add one to its row.
    const auto columns = std::count(line.begin(), line.end(), ',');
    int rows = 0;
    while (std::getline(lines, line)) {
        EXPECT_EQ(std::count(line.begin(), line.end(), ','), columns) << line;
        ++rows;
    }
    EXPECT_EQ(rows, 125);
    // Not 43 exactly, because the position is stored in counts of 180 / 2^31 degree. 43 degrees is
    // 513009982.58 counts, stored as 513009983, which reads back as 43.00000004.
    EXPECT_NE(csv.out.find(",43.00000004,5.00000004,"), std::string::npos);

    const Result gpx = Run({"gpx", "dive.out"}, options);
    EXPECT_NE(gpx.out.find("<trkpt lat=\"43.00000004\" lon=\"5.00000004\"><ele>-"),
              std::string::npos)
        << gpx.out.substr(0, 400);
    const Result kml = Run({"kml", "dive.out"}, options);
    // KML puts longitude before latitude, the other way round from the check on the GPX.
    EXPECT_NE(kml.out.find("\n5.00000004,43.00000004,-"), std::string::npos);
    const Result summary = Run({"dive.out"}, options);
    // 125 messages span 124 steps of 0.04 s, 4.960 s.
    EXPECT_NE(summary.out.find(", 4.960 s\n"), std::string::npos) << summary.out;
    const Result plot = Run({"plot", "dive.out", "-o", "dive.png"}, options);
    EXPECT_EQ(plot.code, 0) << plot.err;
}

// The picture: a PNG of 800 x 1100 pixels, made with no display at all.
TEST_F(TarvelLog, PlotWithoutADisplay) {
    WriteFile(m_dir / "dive.out", ModelLog(60.0));
    const Result result = Run({"plot", "dive.out", "-o", "dive.png"});
    EXPECT_EQ(result.code, 0) << result.err;
    // Nothing on standard error either, so a plotting library that complains of a missing display
    // fails the test.
    EXPECT_EQ(result.err, "");
    const std::string png = ReadFile(m_dir / "dive.png");
    // The signature takes 8 bytes, the first chunk's length and type 8 more, then come width and
    // height of 4 bytes each, so 24 bytes must be there before they are read.
    ASSERT_GT(png.size(), 24u);
    EXPECT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1a\n");
    auto be32 = [&](size_t at) {
        // PNG stores numbers with the highest byte first. The cast to uint8_t comes before the
        // shift, because a negative char would spread its sign over the other bytes.
        return (static_cast<uint8_t>(png[at]) << 24) | (static_cast<uint8_t>(png[at + 1]) << 16) |
               (static_cast<uint8_t>(png[at + 2]) << 8) | static_cast<uint8_t>(png[at + 3]);
    };
    EXPECT_EQ(be32(16), 800);
    EXPECT_EQ(be32(20), 1100);
}

// gpsbabel reads the GPX and KML back with the same points: every fix of both runs, the
// segments split at the counter gap, and the marks at each run's ends.
TEST_F(TarvelLog, GpsbabelReadsTheTrackBack) {
    ASSERT_EQ(std::system("gpsbabel -V >/dev/null 2>&1"), 0)
        << "gpsbabel is not installed (scripts/setup installs it)";
    std::vector<uint8_t> log;
    // Latitude and depth change with each frame, so a point lost, doubled or out of order shows in
    // the comparison.
    for (uint16_t k = 0; k < 40; ++k)
        Append(log, NavFrame(k, 36000.0 + k / 25.0, 513000000 + 1000 * k, 1000 + 7 * k));
    // Counters 40 to 49 are missing, which splits run 1 into two segments without ending it.
    for (uint16_t k = 50; k < 60; ++k)
        Append(log, NavFrame(k, 36000.0 + k / 25.0, 513000000 + 1000 * k, 1000 + 7 * k));
    // Counter 0 begins run 2. It lies south of the equator and its depths are negative, -50 to -31
    // cm, so signs are tried both ways: these heights come out as 0.50 to 0.31 m.
    for (uint16_t k = 0; k < 20; ++k)
        Append(log, NavFrame(k, 40000.0 + k / 25.0, -400000000 - 999 * k, -50 + k));
    WriteFile(m_dir / "dive.out", log);
    CRecords records;
    ReadLogs({log}, records);
    ASSERT_EQ(records.navs.size(), 70u);

    // One line per point with latitude, longitude, height, time and name. The decimals must match
    // the formats used for the expected lines below.
    std::ofstream(m_dir / "style.txt") << "FIELD_DELIMITER COMMA\nRECORD_DELIMITER NEWLINE\n"
                                          "OFIELD LAT_DECIMAL, \"\", \"%.8f\"\n"
                                          "OFIELD LON_DECIMAL, \"\", \"%.8f\"\n"
                                          "OFIELD ALT_METERS, \"\", \"%.2f\"\n"
                                          "OFIELD ISO_TIME_MS, \"\", \"%s\"\n"
                                          "OFIELD SHORTNAME, \"\", \"%s\"\n";
    auto babel = [&](const std::string& args) {
        // Standard error is joined to the output, so a warning from gpsbabel also breaks the
        // comparison and is shown.
        const std::string command = "cd " + m_dir.string() + " && gpsbabel " + args + " 2>&1";
        std::string out;
        FILE* pipe = popen(command.c_str(), "r");
        char buffer[4096];
        size_t n;
        while (pipe != nullptr && (n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
            out.append(buffer, n);
        // pclose gives the command's exit status and waits for it to end. A pipe that could not be
        // opened counts as -1 and fails here as well.
        EXPECT_EQ(pipe != nullptr ? pclose(pipe) : -1, 0) << out;
        return out;
    };

    // With --every 0 each fix is expected in the output, as the comparison below runs over all 70
    // records. The date must be the day that CNavClock is given further down.
    ASSERT_EQ(
        Run({"gpx", "--every", "0", "--date", "2026-12-16", "dive.out", "-o", "dive.gpx"}).code, 0);
    ASSERT_EQ(
        Run({"kml", "--every", "0", "--date", "2026-12-16", "dive.out", "-o", "dive.kml"}).code, 0);
    // The type filter drops waypoints, leaving the track points. The marks below are read the
    // other way round, with tracks and routes dropped.
    const std::string gpxPoints =
        babel("-t -i gpx -f dive.gpx -x nuketypes,waypoints -o xcsv,style=style.txt -F -");
    const std::string kmlPoints =
        babel("-t -i kml -f dive.kml -x nuketypes,waypoints -o xcsv,style=style.txt -F -");
    const std::string kmlMarks =
        babel("-w -i kml -f dive.kml -x nuketypes,tracks,routes -o xcsv,style=style.txt -F -");
    std::string gpxExpected;
    std::string kmlExpected;
    char line[200];
    const CNavClock clock(20803);
    // gpsbabel leaves out the milliseconds of a whole second.
    auto timeOf = [&](const NavRecord& rec) {
        std::string time;
        clock.Append(time, rec.step.timeCounts);
        // The length is checked first, since compare would throw for a start beyond the string.
        // Counter 25 of run 1, at 36001 s, changes from "10:00:01.000Z" to "10:00:01Z".
        if (time.size() > 5 && time.compare(time.size() - 5, 5, ".000Z") == 0)
            time.replace(time.size() - 5, 5, "Z");
        return time;
    };
    for (const NavRecord& rec : records.navs) {
        const std::string time = timeOf(rec);
        // Taken from the decoded record and not from the numbers given to NavFrame, so rounding in
        // the encoding is the same on both sides.
        const double lat = rec.raw.lat * kNavLatLonScale;
        const double lon = rec.raw.lon * kNavLatLonScale;
        // Depth is in centimetres downward and height in metres upward, hence the sign and the
        // division.
        const double ele = -rec.raw.depth / 100.0;
        std::snprintf(line, sizeof line, "%.8f,%.8f,%.2f,%s,\n", lat, lon, ele, time.c_str());
        gpxExpected += line;
        // Track points from the KML are expected with the epoch in place of the fix's time. The
        // line ends in a comma because the name field is empty.
        std::snprintf(line, sizeof line, "%.8f,%.8f,%.2f,1970-01-01T00:00:00Z,\n", lat, lon, ele);
        kmlExpected += line;
    }
    EXPECT_EQ(gpxPoints, gpxExpected);
    EXPECT_EQ(kmlPoints, kmlExpected);
    // The line expected for a named mark; unlike the KML's track points, it carries the time of
    // its fix.
    auto mark = [&](const NavRecord& rec, const char* name) {
        const std::string time = timeOf(rec);
        std::snprintf(line, sizeof line, "%.8f,%.8f,%.2f,%s,%s\n", rec.raw.lat * kNavLatLonScale,
                      rec.raw.lon * kNavLatLonScale, -rec.raw.depth / 100.0, time.c_str(), name);
        return std::string(line);
    };
    // Run 1 holds records 0 to 49, 40 before the gap and 10 after it, and run 2 holds 50 to 69.
    // The gap itself gets no marks.
    EXPECT_EQ(kmlMarks, mark(records.navs[0], "run 1 start") + mark(records.navs[49], "run 1 end") +
                            mark(records.navs[50], "run 2 start") +
                            mark(records.navs[69], "run 2 end"));

    // Tracks and segments as gpsbabel sees them: a track per run, a segment per stretch.
    const std::string gpx = babel("-i gpx -f dive.gpx -o gpx -F -");
    auto count = [](const std::string& text, const std::string& part) {
        size_t n = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
            ++n;
        return n;
    };
    EXPECT_EQ(count(gpx, "<trk>"), 2u);
    // Counters 0 to 39 and 50 to 59 of run 1, and the whole of run 2.
    EXPECT_EQ(count(gpx, "<trkseg>"), 3u);
    EXPECT_EQ(count(gpx, "<name>run 2</name>"), 1u);
    const std::string kml = babel("-i kml -f dive.kml -o gpx -F -");
    EXPECT_EQ(count(kml, "<trk>"), 2u);
}

}  // namespace
