// What the system benchmarks share: a scratch folder, the console and the simulator run
// as child processes, and the CPU time a process has used, read from /proc.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace sysbench {

namespace fs = std::filesystem;

// A fresh folder under the system's temporary directory, removed with its contents.
class CScratch {
public:
    CScratch() {
        std::string pattern = (fs::temp_directory_path() / "tarvel-bench.XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("mkdtemp failed");
        m_path = pattern;
    }
    ~CScratch() {
        std::error_code ignored;
        fs::remove_all(m_path, ignored);
    }
    CScratch(const CScratch&) = delete;
    CScratch& operator=(const CScratch&) = delete;
    const fs::path& Path() const { return m_path; }

private:
    fs::path m_path;
};

inline std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// One child process in folder `dir`, its standard output and error in files there
// (`name`.out, `name`.err). SIGTERM and a bounded wait when stopped or destroyed.
class CChild {
public:
    CChild(const std::vector<std::string>& args, const fs::path& dir, const std::string& name)
        : m_out(dir / (name + ".out")), m_err(dir / (name + ".err")) {
        // The child runs in `dir`: a program named relative to this one's folder is
        // resolved before it goes there.
        const std::string exe = args.front().find('/') != std::string::npos
                                    ? fs::absolute(args.front()).string()
                                    : args.front();
        m_pid = fork();
        if (m_pid != 0)
            return;
        const int out = open(m_out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = open(m_err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out < 0 || err < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0 || chdir(dir.c_str()) != 0)
            _exit(126);
        setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
        std::vector<char*> argv;
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(exe.c_str(), argv.data());
        std::fprintf(stderr, "cannot run %s: %s\n", exe.c_str(), std::strerror(errno));
        _exit(127);
    }
    ~CChild() { Stop(); }
    CChild(const CChild&) = delete;
    CChild& operator=(const CChild&) = delete;

    pid_t Pid() const { return m_pid; }
    // False once the process has ended; its exit code is kept then, for Stop to give.
    bool IsRunning() {
        if (!m_bRunning)
            return false;
        int status = 0;
        const pid_t got = waitpid(m_pid, &status, WNOHANG);
        if (got == 0)
            return true;
        m_bRunning = false;
        if (got == m_pid)
            m_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return false;
    }

    // CPU time, user and system, the process has used so far, in seconds; -1 when gone.
    // The scheduler's own count, in nanoseconds, when the system keeps it: the clock-tick
    // counts of /proc/PID/stat are 10 ms coarse, a twentieth of a quiet console's second.
    double CpuSeconds() const {
        const std::string proc = "/proc/" + std::to_string(m_pid);
        std::ifstream sched(proc + "/schedstat");
        long long runNs = -1;
        if (sched >> runNs && runNs >= 0)
            return static_cast<double>(runNs) / 1e9;
        std::ifstream in(proc + "/stat");
        std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // Fields after the command name, which is in parentheses and may hold blanks:
        // state is field 3, utime field 14, stime field 15.
        const size_t close = stat.rfind(')');
        if (close == std::string::npos)
            return -1.0;
        std::istringstream fields(stat.substr(close + 2));
        std::string field;
        long long utime = 0;
        long long stime = 0;
        for (int i = 3; i <= 15 && fields >> field; ++i) {
            if (i == 14)
                utime = std::stoll(field);
            if (i == 15)
                stime = std::stoll(field);
        }
        return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
    }

    // How many times the process has waited and been woken so far (its voluntary context
    // switches); -1 when gone. Every wake-up of a waiting task counts, also one the kernel
    // makes inside a wait only for the task to find it must wait on, which no count of the
    // program's own wake-ups shows.
    long long VoluntarySwitches() const {
        std::ifstream in("/proc/" + std::to_string(m_pid) + "/status");
        const std::string key = "voluntary_ctxt_switches:";
        for (std::string line; std::getline(in, line);) {
            if (line.compare(0, key.size(), key) == 0)
                return std::stoll(line.substr(key.size()));
        }
        return -1;
    }

    // SIGTERM, then up to 10 s for the exit; SIGKILL after that. Returns the exit code, or
    // -1 when the process did not exit by itself. A process that had already ended gives
    // the code it ended with.
    int Stop() {
        if (!IsRunning())
            return m_status;
        kill(m_pid, SIGTERM);
        for (int i = 0; i < 200; ++i) {
            if (!IsRunning())
                return m_status;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        m_bRunning = false;
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
        return m_status;
    }

    std::string Out() const { return ReadFile(m_out); }
    std::string Err() const { return ReadFile(m_err); }

private:
    fs::path m_out;
    fs::path m_err;
    pid_t m_pid = -1;
    bool m_bRunning = true;
    int m_status = -1;
};

// How often `needle` occurs in `text` (a console's diagnostic lines, say).
inline int CountOf(const std::string& text, const std::string& needle) {
    int count = 0;
    for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1))
        ++count;
    return count;
}

// The line of `text` that starts with `prefix`, without its line end; empty when none.
inline std::string LineStartingWith(const std::string& text, const std::string& prefix) {
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind(prefix, 0) == 0)
            return line;
    }
    return {};
}

// A headless console's command line, up to its links: no settings file, the handlers'
// timing printed at exit (--tick-stats), its serial ports under `serial`; `rest` follows.
inline std::vector<std::string> HeadlessConsoleArgs(const std::string& exe, const fs::path& serial,
                                                    std::initializer_list<std::string> rest) {
    std::vector<std::string> args{exe,
                                  "--config",
                                  "/dev/null",
                                  "--headless",
                                  "--tick-stats",
                                  "--serial-dir",
                                  serial.string()};
    args.insert(args.end(), rest.begin(), rest.end());
    return args;
}

inline bool WaitForPath(const fs::path& path, int timeoutMs) {
    for (int waited = 0; waited < timeoutMs; waited += 20) {
        std::error_code ignored;
        if (fs::exists(path, ignored))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

}  // namespace sysbench
