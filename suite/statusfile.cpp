#include "suite/statusfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "comm/echotext.h"
#include "comm/fd.h"
#include "comm/writeall.h"
#include "nav/rawlog.h"

namespace {

// A JSON string: quotes, backslashes and control characters escaped; other bytes as they
// are (the texts are the system's error messages and paths).
std::string Quoted(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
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

std::string Seconds(double seconds) {
    if (seconds < 0.0)
        return "null";
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", seconds);
    return text;
}

std::string LinkJson(const CLinkHealth& link, CLinkHealth::Clock::time_point now, bool bEnded) {
    const ELinkState state = bEnded ? ELinkState::Closed : link.State(now);
    return std::string("{\"state\": \"") + LinkStateName(state) +
           "\", \"seconds_since_data\": " + Seconds(link.SecondsSinceDelivery(now)) +
           ", \"count\": " + std::to_string(link.Count()) + ", \"units\": " + Quoted(link.Units()) +
           ", \"checksum_errors\": " + std::to_string(link.ChecksumErrors()) +
           ", \"reconnects\": " + std::to_string(link.Reconnects()) +
           ", \"last_error\": " + Quoted(link.LastError()) + "}";
}

std::string RawLogJson(const CRawLog* pLog, bool bEnded) {
    if (pLog == nullptr)
        return "null";
    return "{\"path\": " + Quoted(pLog->Path()) +
           ", \"logging\": " + (pLog->IsLogging() && !bEnded ? "true" : "false") +
           ", \"frames_logged\": " + std::to_string(pLog->FramesLogged()) +
           ", \"frames_lost\": " + std::to_string(pLog->FramesLost()) +
           ", \"problem\": " + Quoted(pLog->Problem()) +
           ", \"files_lost\": " + std::to_string(pLog->FilesLost()) + "}";
}

// Names tried for the temporary file before giving up: another process's leftovers could
// hold a few.
constexpr unsigned kTemporaryNameTries = 16;

// "<path>.<pid>-<attempt>.tmp": beside `path`, one of this process's own.
std::string TemporaryName(const std::string& path, unsigned attempt) {
    return path + "." + std::to_string(getpid()) + "-" + std::to_string(attempt) + ".tmp";
}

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

    const bool bEnded = figures.bEnded;
    std::string json = std::string("{\"time\": \"") + stamp +
                       "\", \"ended\": " + (bEnded ? "true" : "false") + ",\n \"links\": {";
    for (size_t i = 0; i < figures.links.size(); ++i) {
        json += i == 0 ? "\n  " : ",\n  ";
        json +=
            Quoted(figures.links[i].key) + ": " + LinkJson(*figures.links[i].pHealth, now, bEnded);
    }
    json += "},\n \"raw_log\": " + RawLogJson(figures.pRawLog, bEnded) +
            ",\n \"diagnostic_lines_dropped\": " + std::to_string(figures.diagnosticLinesDropped) +
            ",\n \"implausible_depths\": " + std::to_string(figures.implausibleDepths) +
            ",\n \"refused_sentences\": " + std::to_string(figures.refusedSentences) +
            ",\n \"refused_records\": " + std::to_string(figures.refusedRecords) +
            ",\n \"nmea_sentences_refused\": " + std::to_string(figures.nmeaSentencesRefused) +
            ",\n \"nmea_batches_dropped\": " + std::to_string(figures.nmeaBatchesDropped) + "}\n";
    return json;
}

std::string WriteFileAtomically(const std::string& path, const std::string& text) {
    // The temporary file is made with the mode files are made with (0666 less the umask),
    // as the raw log is, so that the site's umask decides who reads the status; mkstemp
    // would make it the owner's alone. O_EXCL with a name of this process's own keeps
    // another writer's file (or a planted link) from being taken over.
    std::string temporary;
    CFd fd;
    int err = EEXIST;
    for (unsigned attempt = 0; !fd.IsValid() && err == EEXIST && attempt < kTemporaryNameTries;
         ++attempt) {
        temporary = TemporaryName(path, attempt);
        fd.Reset(
            open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666));
        err = fd.IsValid() ? 0 : errno;
    }
    if (!fd.IsValid())
        return std::string("cannot create a file beside it: ") + std::strerror(err);
    std::string failure;
    const IoResult written = WriteAll(fd.Get(), text.data(), text.size(), ::write);
    if (!written.IsOk())
        failure = std::string("cannot write it: ") + std::strerror(written.error);
    // A file system may report a failed write only when the file is closed.
    const int closeError = fd.Close();
    if (closeError != 0 && failure.empty())
        failure = std::string("cannot write it: ") + std::strerror(closeError);
    if (failure.empty() && rename(temporary.c_str(), path.c_str()) != 0) {
        const int err = errno;
        failure = std::string("cannot replace it: ") + std::strerror(err);
    }
    if (!failure.empty())
        unlink(temporary.c_str());
    return failure;
}

std::string CheckStatusPath(const std::string& path) {
    // The path comes from a setting: what of it is repeated is cut and escaped.
    if (path.empty() || path.back() == '/')
        return "'" + EchoText(path) + "' names no file";
    const std::string folder = FolderOf(path);
    struct stat st {};
    if (stat(folder.c_str(), &st) != 0)
        return "its folder '" + EchoText(folder) + "' cannot be used: " + std::strerror(errno);
    if (!S_ISDIR(st.st_mode))
        return "'" + EchoText(folder) + "' is not a folder";
    return {};
}
