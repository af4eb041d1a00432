#include "nav/rawlog.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "tests/nav/navtestutil.h"
#include "tests/unprivileged.h"

namespace {

namespace fs = std::filesystem;
using Clock = CRawLog::Clock;

constexpr const char* kLogName = "kearfottRaw.out";

// Frames of different lengths and contents, so that a file shows which ones it holds.
Bytes NumberedFrame(int i) {
    Bytes payload(static_cast<size_t>(3 + (i * 37) % 200));
    for (size_t k = 0; k < payload.size(); ++k) payload[k] = static_cast<uint8_t>(i + k);
    return Frame(static_cast<uint8_t>(i % 30), payload);
}

// Frames first to first + count - 1, back to back, as the link hands over one wake-up's.
struct Batch {
    Batch(int first, int count) {
        for (int i = first; i < first + count; ++i) {
            const Bytes frame = NumberedFrame(i);
            bytes.insert(bytes.end(), frame.begin(), frame.end());
            lengths.push_back(static_cast<uint16_t>(frame.size()));
        }
    }
    int Count() const { return static_cast<int>(lengths.size()); }
    // The bytes of the first n frames.
    Bytes Head(int n) const {
        size_t size = 0;
        for (int i = 0; i < n; ++i) size += lengths[static_cast<size_t>(i)];
        return Bytes(bytes.begin(), bytes.begin() + static_cast<long>(size));
    }
    int AppendTo(CRawLog& log) const {
        return log.Append(bytes.data(), bytes.size(), lengths.data(), Count());
    }

    Bytes bytes;
    std::vector<uint16_t> lengths;
};

Bytes FileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const fs::path& path, const Bytes& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<long>(bytes.size()));
}

// A steady clock the test moves, and the lines the log said.
struct Rig {
    Clock::time_point now{};
    std::vector<std::string> said;

    std::unique_ptr<CRawLog> Make(const std::string& path) {
        return std::make_unique<CRawLog>(
            path, [this] { return now; },
            [this](const std::string& line) { said.push_back(line); });
    }
    void PassRetryInterval() { now += CRawLog::kRetryInterval; }
};

std::string ProblemLine(const fs::path& path, const std::string& reason) {
    return "tarvel: raw log " + path.string() + ": " + reason + "; frames are not being logged";
}

std::string ResumedLine(const fs::path& path, long long lost) {
    return "tarvel: raw log " + path.string() + ": logging again; " + std::to_string(lost) +
           " frames were not logged";
}

TEST(CRawLog, AppendsWholeFramesBehindEarlierRuns) {
    CScratchDir dir;
    const fs::path path = dir.Path() / kLogName;
    const Batch earlier(0, 3);
    WriteFile(path, earlier.bytes);
    const Batch first(3, 5);
    const Batch second(8, 1);
    Rig rig;
    {
        auto log = rig.Make(kLogName);
        EXPECT_EQ(log->Path(), path.string()) << "relative to the current folder";
        EXPECT_EQ(first.AppendTo(*log), 5);
        EXPECT_EQ(log->Append(second.bytes.data(), second.bytes.size()), 1);
        EXPECT_EQ(log->Append(first.bytes.data(), first.bytes.size() - 1, first.lengths.data(),
                              first.Count()),
                  -1)
            << "lengths that do not add up";
        EXPECT_EQ(log->FramesLogged(), 6);
        EXPECT_EQ(log->FramesLost(), 0);
        EXPECT_TRUE(log->IsLogging());
    }
    {
        auto log = rig.Make(kLogName);
        EXPECT_EQ(first.AppendTo(*log), 5);
    }
    EXPECT_EQ(FileBytes(path), Concat({earlier.bytes, first.bytes, second.bytes, first.bytes}));
    EXPECT_TRUE(rig.said.empty());
}

// A write that stops partway: write(2) as the kernel gives it when a disk fills, a quota
// or the file size limit is reached: what fits goes out, then the next call fails.
size_t s_writeBudget;
int s_writeErrno;
int s_interrupts;
ssize_t BudgetedWrite(int fd, const void* bytes, size_t n) {
    if (s_interrupts > 0) {
        --s_interrupts;
        errno = EINTR;
        return -1;
    }
    if (s_writeBudget == 0) {
        errno = s_writeErrno;
        return -1;
    }
    const ssize_t r = write(fd, bytes, std::min(n, s_writeBudget));
    if (r > 0)
        s_writeBudget -= static_cast<size_t>(r);
    return r;
}

TEST(CRawLog, ShortWriteIsCutBackToTheLastWholeFrame) {
    const Batch batch(0, 4);
    const size_t first = batch.lengths[0];
    const size_t second = batch.lengths[1];
    struct Row {
        const char* name;
        size_t budget;  // bytes that go out before the failure
        int error;
        int interrupts;  // EINTR returns before any byte
        int logged;
    };
    const Row rows[] = {
        {"nothing fits", 0, ENOSPC, 0, 0},
        {"part of the first frame", first / 2, ENOSPC, 0, 0},
        {"first frame whole, part of the second", first + 5, ENOSPC, 0, 1},
        {"two frames exactly", first + second, ENOSPC, 0, 2},
        {"quota", first + 1, EDQUOT, 0, 1},
        {"file size limit", first + second + 1, EFBIG, 0, 2},
        {"interrupted, then all", batch.bytes.size(), ENOSPC, 2, 4},
    };
    const Batch earlier(10, 2);
    const Batch later(20, 3);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CScratchDir dir;
        const fs::path path = dir.Path() / kLogName;
        WriteFile(path, earlier.bytes);
        Rig rig;
        auto log = rig.Make(kLogName);
        s_writeBudget = row.budget;
        s_writeErrno = row.error;
        s_interrupts = row.interrupts;
        log->SetWriteFunction(BudgetedWrite);

        EXPECT_EQ(batch.AppendTo(*log), row.logged);
        const Bytes before = Concat({earlier.bytes, batch.Head(row.logged)});
        EXPECT_EQ(FileBytes(path), before);
        const long long lost = batch.Count() - row.logged;
        EXPECT_EQ(log->FramesLost(), lost);
        if (lost == 0) {
            EXPECT_TRUE(rig.said.empty());
            continue;
        }
        const std::string problem = ProblemLine(path, std::strerror(row.error));
        EXPECT_EQ(rig.said, std::vector<std::string>{problem});
        EXPECT_EQ("tarvel: " + log->Problem(), problem);

        // Space comes back, but the retry is not due: the frames are lost, unsaid.
        log->SetWriteFunction(nullptr);
        EXPECT_EQ(later.AppendTo(*log), 0);
        EXPECT_EQ(FileBytes(path), before);
        EXPECT_EQ(rig.said.size(), 1u);

        rig.PassRetryInterval();
        EXPECT_EQ(later.AppendTo(*log), later.Count());
        EXPECT_EQ(FileBytes(path), Concat({before, later.bytes}));
        EXPECT_EQ(rig.said,
                  (std::vector<std::string>{problem, ResumedLine(path, lost + later.Count())}));
        EXPECT_TRUE(log->IsLogging());
        EXPECT_EQ(log->FramesLost(), lost + later.Count());
        EXPECT_EQ(log->FramesLogged(), row.logged + later.Count());
    }
}

std::string MovedLine(const fs::path& path, const char* what, long long lost) {
    return "raw log " + path.string() + ": " + what + " while open; " + std::to_string(lost) +
           " frames were not logged";
}

// The log's file deleted or replaced under a running log: the next once-a-second check says
// so once, counts the frames written since the check before as lost, opens the path afresh
// and logs on there; the line stays the problem until a check finds the new file in place.
TEST(CRawLog, DeletedOrReplacedWhileOpenIsReopened) {
    struct Row {
        const char* name;
        const char* what;       // as the line says it
        Bytes replacement;      // what the path holds when it is opened again
        const char* movedTo;    // where the old file went, when it was renamed away
        bool bReplacementFile;  // a file is renamed over the log's name
    };
    const Bytes other = {0x01, 0x02, 0x03};
    const Row rows[] = {
        {"deleted", "deleted", {}, nullptr, false},
        {"an empty file renamed over it", "replaced", {}, nullptr, true},
        {"a file with bytes renamed over it", "replaced", other, nullptr, true},
        {"renamed away", "deleted", {}, "kearfottRaw.old", false},
    };
    const Batch checked(0, 3), unchecked(3, 2), after(5, 4);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CScratchDir dir;
        const fs::path path = dir.Path() / kLogName;
        Rig rig;
        auto log = rig.Make(kLogName);
        EXPECT_EQ(checked.AppendTo(*log), 3);
        log->Retry(rig.now);  // finds the file in place
        EXPECT_EQ(unchecked.AppendTo(*log), 2);
        if (row.movedTo != nullptr)
            fs::rename(path, dir.Path() / row.movedTo);
        else
            fs::remove(path);
        if (row.bReplacementFile) {
            WriteFile(dir.Path() / "replacement", row.replacement);
            fs::rename(dir.Path() / "replacement", path);
        }
        EXPECT_TRUE(rig.said.empty()) << "nothing said before the check";

        log->Retry(rig.now);
        const std::string moved = MovedLine(path, row.what, 2);
        EXPECT_EQ(rig.said,
                  std::vector<std::string>{"tarvel: " + moved + "; opening the path again"});
        EXPECT_TRUE(log->IsLogging());
        EXPECT_EQ(log->Problem(), moved);
        EXPECT_EQ(log->LastFileLost(), moved);
        EXPECT_EQ(log->FilesLost(), 1);
        EXPECT_EQ(log->FramesLogged(), 3);
        EXPECT_EQ(log->FramesLost(), 2);
        if (row.movedTo != nullptr) {
            EXPECT_EQ(FileBytes(dir.Path() / row.movedTo),
                      Concat({checked.bytes, unchecked.bytes}));
        }

        EXPECT_EQ(after.AppendTo(*log), 4);
        EXPECT_EQ(FileBytes(path), Concat({row.replacement, after.bytes}));
        log->Retry(rig.now);
        EXPECT_EQ(log->Problem(), "") << "the new file was found in place";
        EXPECT_EQ(log->LastFileLost(), moved);
        EXPECT_EQ(log->FramesLogged(), 7);
        EXPECT_EQ(rig.said.size(), 1u);

        log.reset();
        ASSERT_EQ(rig.said.size(), 2u);
        EXPECT_NE(rig.said.back().find(": closed; 2 frames were not logged"), std::string::npos)
            << rig.said.back();
    }
}

// A write that fails after the file was deleted: both are said, and the deleted file's
// frames since the last check and the failed ones are counted lost; the retry opens the
// path afresh.
TEST(CRawLog, WriteFailsAfterTheFileWasDeleted) {
    CScratchDir dir;
    const fs::path path = dir.Path() / kLogName;
    Rig rig;
    auto log = rig.Make(kLogName);
    const Batch written(0, 3), failed(3, 2), later(5, 1);
    EXPECT_EQ(written.AppendTo(*log), 3);
    fs::remove(path);
    s_writeBudget = 0;
    s_writeErrno = ENOSPC;
    s_interrupts = 0;
    log->SetWriteFunction(BudgetedWrite);
    EXPECT_EQ(failed.AppendTo(*log), 0);
    const std::string problem = ProblemLine(path, std::strerror(ENOSPC));
    EXPECT_EQ(rig.said,
              (std::vector<std::string>{"tarvel: " + MovedLine(path, "deleted", 3), problem}));
    EXPECT_EQ(log->FramesLogged(), 0);
    EXPECT_EQ(log->FramesLost(), 5);
    EXPECT_EQ(log->FilesLost(), 1);

    log->SetWriteFunction(nullptr);
    rig.PassRetryInterval();
    log->Retry(rig.now);
    EXPECT_EQ(later.AppendTo(*log), 1);
    EXPECT_EQ(FileBytes(path), later.bytes);
    EXPECT_EQ(rig.said.back(), ResumedLine(path, 2));
    EXPECT_TRUE(log->IsLogging());
}

// A small file system of its own, mounted for the test; needs the right to mount.
class CTmpfs {
public:
    CTmpfs(const fs::path& at, const char* options) : m_at(at) {
        fs::create_directory(at);
        if (mount("tarvel-test", at.c_str(), "tmpfs", 0, options) != 0)
            m_error = std::strerror(errno);
    }
    ~CTmpfs() {
        if (m_error.empty())
            umount2(m_at.c_str(), MNT_DETACH);
    }
    CTmpfs(const CTmpfs&) = delete;
    CTmpfs& operator=(const CTmpfs&) = delete;

    // Empty when mounted; else why not.
    const std::string& Error() const { return m_error; }
    bool SetReadOnly(bool bReadOnly) {
        const unsigned long flags = MS_REMOUNT | (bReadOnly ? MS_RDONLY : 0);
        return mount(nullptr, m_at.c_str(), nullptr, flags, nullptr) == 0;
    }

private:
    fs::path m_at;
    std::string m_error;
};

// The disk fills while frames are logged: the log holds only whole frames, the loss is
// said once and counted, and once space comes back logging goes on behind them.
TEST(CRawLog, DiskFullKeepsOnlyWholeFrames) {
    CScratchDir dir;
    const fs::path disk = dir.Path() / "disk";
    CTmpfs tmpfs(disk, "size=64k");
    if (!tmpfs.Error().empty())
        GTEST_SKIP() << "cannot mount a small file system here (" << tmpfs.Error()
                     << "); runs as root";
    const fs::path filler = disk / "filler";
    WriteFile(filler, Bytes(16 * 1024, 0));
    const fs::path path = disk / kLogName;
    Rig rig;
    auto log = rig.Make(path.string());

    Bytes logged;
    int next = 0;
    int result = 0;
    constexpr int kPerBatch = 7;
    for (int batches = 0; batches < 100 && rig.said.empty(); ++batches) {
        const Batch batch(next, kPerBatch);
        next += kPerBatch;
        result = batch.AppendTo(*log);
        const Bytes head = batch.Head(result);
        logged.insert(logged.end(), head.begin(), head.end());
    }
    ASSERT_LT(result, kPerBatch) << "the disk never filled";
    const std::string problem = ProblemLine(path, std::strerror(ENOSPC));
    EXPECT_EQ(rig.said, std::vector<std::string>{problem});
    EXPECT_EQ(FileBytes(path), logged);
    const Batch meanwhile(next, kPerBatch);
    next += kPerBatch;
    EXPECT_EQ(meanwhile.AppendTo(*log), 0);
    const long long lost = log->FramesLost();
    EXPECT_EQ(lost, kPerBatch - result + kPerBatch);

    fs::remove(filler);
    rig.PassRetryInterval();
    const Batch after(next, kPerBatch);
    EXPECT_EQ(after.AppendTo(*log), kPerBatch);
    logged.insert(logged.end(), after.bytes.begin(), after.bytes.end());
    EXPECT_EQ(FileBytes(path), logged);
    EXPECT_EQ(rig.said, (std::vector<std::string>{problem, ResumedLine(path, lost)}));
}

// What keeps the log from opening, put in place before the log is made and removed later.
class CObstacle {
public:
    virtual ~CObstacle() = default;
    // Puts the obstacle in the way of the log at `path`. Returns "" or why it cannot here.
    virtual std::string Place(const fs::path& path) = 0;
    virtual void Remove() = 0;
    // The reason the log gives.
    virtual std::string Reason() const = 0;
};

class CReadOnlyFolder : public CObstacle {
public:
    std::string Place(const fs::path& path) override {
        m_folder = path.parent_path();
        if (geteuid() != 0) {
            fs::permissions(m_folder, fs::perms::owner_read | fs::perms::owner_exec);
            return "";
        }
        // Root writes into any folder: a file system mounted read-only stops it.
        m_pTmpfs = std::make_unique<CTmpfs>(m_folder, "size=64k");
        if (!m_pTmpfs->Error().empty())
            return "cannot mount (" + m_pTmpfs->Error() + ")";
        return m_pTmpfs->SetReadOnly(true) ? "" : "cannot remount read-only";
    }
    void Remove() override {
        if (m_pTmpfs)
            m_pTmpfs->SetReadOnly(false);
        else
            fs::permissions(m_folder, fs::perms::owner_all);
    }
    std::string Reason() const override { return std::strerror(geteuid() == 0 ? EROFS : EACCES); }

private:
    fs::path m_folder;
    std::unique_ptr<CTmpfs> m_pTmpfs;
};

class CReadOnlyFile : public CObstacle {
public:
    std::string Place(const fs::path& path) override {
        if (geteuid() == 0)
            return "root writes read-only files; run it as an ordinary user";
        m_path = path;
        WriteFile(path, {});
        fs::permissions(path, fs::perms::owner_read);
        return "";
    }
    void Remove() override {
        fs::permissions(m_path, fs::perms::owner_read | fs::perms::owner_write);
    }
    std::string Reason() const override { return std::strerror(EACCES); }

private:
    fs::path m_path;
};

class CImmutableFile : public CObstacle {
public:
    ~CImmutableFile() override { SetImmutable(false); }
    std::string Place(const fs::path& path) override {
        m_path = path;
        WriteFile(path, {});
        return SetImmutable(true) ? "" : "cannot set the immutable flag (" + m_error + ")";
    }
    void Remove() override { SetImmutable(false); }
    std::string Reason() const override { return std::strerror(EPERM); }

private:
    bool SetImmutable(bool bOn) {
        if (m_path.empty())
            return false;
        const int fd = open(m_path.c_str(), O_RDONLY | O_CLOEXEC);
        int flags = 0;
        bool bDone = fd >= 0 && ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        if (bDone) {
            flags = bOn ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
            bDone = ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        if (!bDone)
            m_error = std::strerror(errno);
        if (fd >= 0)
            close(fd);
        return bDone;
    }
    fs::path m_path;
    std::string m_error;
};

// Another console's log in the same folder.
class CAnotherConsole : public CObstacle {
public:
    std::string Place(const fs::path& path) override {
        m_pOther =
            std::make_unique<CRawLog>(path.string(), CRawLog::NowFn{}, [](const std::string&) {});
        return m_pOther->IsLogging() ? "" : m_pOther->Problem();
    }
    void Remove() override { m_pOther.reset(); }
    std::string Reason() const override { return "locked by another console"; }

private:
    std::unique_ptr<CRawLog> m_pOther;
};

// Any program that holds the same lock.
class CLockedByFlock : public CObstacle {
public:
    ~CLockedByFlock() override { Remove(); }
    std::string Place(const fs::path& path) override {
        m_fd = open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        return m_fd >= 0 && flock(m_fd, LOCK_EX) == 0 ? "" : std::strerror(errno);
    }
    void Remove() override {
        if (m_fd >= 0)
            close(m_fd);
        m_fd = -1;
    }
    std::string Reason() const override { return "locked by another console"; }

private:
    int m_fd = -1;
};

// The obstacle is said once, however many frames and retries meet it; frames are lost and
// counted; once it is gone the due retry opens the log, says so with the count, and frames
// are logged again.
// The obstacle lives inside the scratch folder's life: a file system mounted for it is
// gone before the folder is removed.
template <typename TObstacle>
void CheckObstacle() {
    CScratchDir dir;
    const fs::path folder = dir.Path() / "log";
    fs::create_directory(folder);
    const fs::path path = folder / kLogName;
    TObstacle obstacle;
    const std::string why = obstacle.Place(path);
    if (!why.empty())
        GTEST_SKIP() << why;

    Rig rig;
    auto log = rig.Make(path.string());
    const std::string problem = ProblemLine(path, obstacle.Reason());
    EXPECT_EQ(rig.said, std::vector<std::string>{problem});
    EXPECT_EQ("tarvel: " + log->Problem(), problem);
    EXPECT_FALSE(log->IsLogging());

    const Batch lost(0, 3);
    EXPECT_EQ(lost.AppendTo(*log), 0);
    rig.PassRetryInterval();
    log->Retry(rig.now);
    EXPECT_EQ(lost.AppendTo(*log), 0);
    EXPECT_EQ(log->FramesLost(), 6);
    EXPECT_EQ(rig.said.size(), 1u) << "the same problem is not said again";

    obstacle.Remove();
    log->Retry(rig.now);
    EXPECT_FALSE(log->IsLogging()) << "the retry is not due yet";
    rig.PassRetryInterval();
    log->Retry(rig.now);
    EXPECT_TRUE(log->IsLogging());
    EXPECT_EQ(rig.said, (std::vector<std::string>{problem, ResumedLine(path, 6)}));

    const Batch logged(3, 2);
    EXPECT_EQ(logged.AppendTo(*log), 2);
    EXPECT_EQ(FileBytes(path), logged.bytes);
    EXPECT_EQ(rig.said.size(), 2u);

    // Closing says once more what the log misses.
    log.reset();
    ASSERT_EQ(rig.said.size(), 3u);
    EXPECT_NE(rig.said.back().find(": closed; 6 frames were not logged"), std::string::npos)
        << rig.said.back();
}

TEST(CRawLogObstacle, ReadOnlyFolder) {
    CheckObstacle<CReadOnlyFolder>();
}

// Root writes read-only files: run as root, the test runs as nobody.
TEST(CRawLogObstacle, ReadOnlyFile) {
    const CUnprivileged ordinary;
    if (!ordinary.Error().empty())
        GTEST_SKIP() << "root writes read-only files, and this run cannot become nobody ("
                     << ordinary.Error() << "); run it as an ordinary user: ctest -R "
                     << "CRawLogObstacle.ReadOnlyFile";
    CheckObstacle<CReadOnlyFile>();
}

TEST(CRawLogObstacle, ImmutableFile) {
    CheckObstacle<CImmutableFile>();
}

TEST(CRawLogObstacle, LockedByAnotherConsole) {
    CheckObstacle<CAnotherConsole>();
}

TEST(CRawLogObstacle, LockedByAnotherProgram) {
    CheckObstacle<CLockedByFlock>();
}

}  // namespace
