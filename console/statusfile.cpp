/*
 * Turns a snapshot of link and raw log figures into one JSON text, and puts a text on disk by way
 * of a temporary file and a rename. BuildStatusJson only reads the objects its figures point to
 * and touches no file, while WriteFileAtomically knows nothing of JSON, so either can be used
 * alone. CheckStatusPath is the start-up counterpart of the writing: it looks at the folder in
 * which the temporary file will later be made. The two that touch the disk report failure as a
 * text, and an empty one means success.
 */
#include "console/statusfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "comm/writeall.h"
#include "nav/rawlog.h"

namespace {

// A JSON string: quotes, backslashes and control characters escaped; other bytes as they
// are (the texts are the system's error messages and paths).
std::string Quoted(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        // Where char is signed, bytes from 0x80 up are negative and would pass the test below for
        // control characters; the unsigned value keeps UTF-8 text as it is.
        const auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (u < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", u);
            out += escaped;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

// A negative age stands for "none yet" and becomes a bare null, while 0.0 is a real age and gives
// 0.000. The decimal sign follows LC_NUMERIC, so JSON needs the "C" setting that InitInstance
// restores once the window library has started.
std::string Seconds(double seconds) {
    if (seconds < 0.0)
        return "null";
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", seconds);
    return text;
}

// State and age are both taken at the caller's `now`, so they describe the same instant. The state
// name goes in without Quoted, so it must hold nothing that JSON would need escaped.
std::string LinkJson(const CLinkHealth& link, CLinkHealth::Clock::time_point now) {
    return std::string("{\"state\": \"") + LinkStateName(link.State(now)) +
           "\", \"seconds_since_data\": " + Seconds(link.SecondsSinceDelivery(now)) +
           ", \"count\": " + std::to_string(link.Count()) + ", \"units\": " + Quoted(link.Units()) +
           ", \"checksum_errors\": " + std::to_string(link.ChecksumErrors()) +
           ", \"reconnects\": " + std::to_string(link.Reconnects()) +
           ", \"last_error\": " + Quoted(link.LastError()) + "}";
}

std::string RawLogJson(const CRawLog* pLog) {
    if (pLog == nullptr)
        return "null";
    return "{\"path\": " + Quoted(pLog->Path()) +
           ", \"logging\": " + (pLog->IsLogging() ? "true" : "false") +
           ", \"frames_logged\": " + std::to_string(pLog->FramesLogged()) +
           ", \"frames_lost\": " + std::to_string(pLog->FramesLost()) +
           ", \"problem\": " + Quoted(pLog->Problem()) +
           ", \"files_lost\": " + std::to_string(pLog->FilesLost()) + "}";
}

// "status.json" gives ".", "/run/status.json" gives "/run". "/status.json" needs its own case,
// since cutting at slash 0 would leave an empty name instead of the root.
std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

std::string BuildStatusJson(const StatusFigures& figures, CLinkHealth::Clock::time_point now,
                            std::time_t wallTime) {
    std::tm utc{};
    gmtime_r(&wallTime, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", &utc);

    std::string json = std::string("{\"time\": \"") + stamp + "\",\n \"links\": {";
    // The comma goes before each entry but the first, so an empty list still gives valid JSON.
    // Each pHealth is followed without a test and must not be null.
    for (size_t i = 0; i < figures.links.size(); ++i) {
        json += i == 0 ? "\n  " : ",\n  ";
        json += Quoted(figures.links[i].key) + ": " + LinkJson(*figures.links[i].pHealth, now);
    }
    json += "},\n \"raw_log\": " + RawLogJson(figures.pRawLog) +
            ",\n \"diagnostic_lines_dropped\": " + std::to_string(figures.diagnosticLinesDropped) +
            ",\n \"implausible_depths\": " + std::to_string(figures.implausibleDepths) + "}\n";
    return json;
}

std::string WriteFileAtomically(const std::string& path, const std::string& text) {
    // The same folder means the same file system, without which rename() fails. mkstemp writes the
    // chosen name over the X's, so `temporary` afterwards names the real file.
    std::string temporary = path + ".XXXXXX";
    const int fd = mkstemp(temporary.data());
    if (fd < 0)
        return std::string("cannot create a file beside it: ") + std::strerror(errno);
    // mkstemp makes the file readable by its owner only; a status file is for any reader
    // the folder lets in, as files the console writes otherwise are.
    fchmod(fd, 0644);
    std::string failure;
    if (WriteAll(fd, text.data(), text.size(), ::write) < text.size())
        failure = std::string("cannot write it: ") + std::strerror(errno);
    // close() can report a write error that was held back. The first failure is the one kept, as
    // it lies nearest the cause.
    if (close(fd) != 0 && failure.empty())
        failure = std::string("cannot write it: ") + std::strerror(errno);
    // Only a completely written and closed file takes the place of the old one.
    if (failure.empty() && rename(temporary.c_str(), path.c_str()) != 0)
        failure = std::string("cannot replace it: ") + std::strerror(errno);
    if (!failure.empty())
        unlink(temporary.c_str());
    return failure;
}

std::string CheckStatusPath(const std::string& path) {
    if (path.empty() || path.back() == '/')
        return "'" + path + "' names no file";
    // The file itself need not exist yet, so only its folder is looked up; stat() follows a
    // symbolic link to a folder.
    const std::string folder = FolderOf(path);
    struct stat st {};
    if (stat(folder.c_str(), &st) != 0)
        return "its folder '" + folder + "' cannot be used: " + std::strerror(errno);
    if (!S_ISDIR(st.st_mode))
        return "'" + folder + "' is not a folder";
    return {};
}
