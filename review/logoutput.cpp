/*
 * Collects output text and writes it to standard output or to a temporary file that Finish renames
 * into place. Open picks the target, callers append to Text() and call Spill, and Finish or
 * Abandon ends the work. The first write error is kept in m_errno and reported only by Finish.
 * m_bFile is true just while a temporary file is open, and it decides whether there is anything to
 * close and remove.
 */
#include "review/logoutput.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "comm/writeall.h"

namespace {

std::string Reason(int error) {
    return std::strerror(error);
}

// Gives `from` the name `to` unless a file has it.
int RenameNoReplace(const char* from, const char* to) {
    if (renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0)
        return 0;
    // These two errors mean that the file system or the kernel lacks the exclusive rename; others,
    // such as EEXIST, are final.
    if (errno != EINVAL && errno != ENOSYS)
        return -1;
    // A file system without the exclusive rename: a hard link cannot replace a file.
    if (link(from, to) != 0)
        return -1;
    // After link the file has both names, so dropping the temporary one completes the rename.
    unlink(from);
    return 0;
}

}  // namespace

COutput::~COutput() {
    Abandon();
}

bool COutput::Open(const std::string& path, bool bForce, std::string& error,
                   EOpenProblem* pProblem) {
    EOpenProblem problem = EOpenProblem::None;
    if (pProblem == nullptr)
        pProblem = &problem;
    *pProblem = EOpenProblem::None;
    if (path.empty() || path == "-") {
        m_fd = STDOUT_FILENO;
        return true;
    }
    struct stat st;
    // An early answer before any work is done; a file made after this check is caught by
    // RenameNoReplace in Finish.
    if (stat(path.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) {
            error = path + " is a folder";
            *pProblem = EOpenProblem::Exists;
            return false;
        }
        if (!bForce) {
            error = path + " exists; give --force to replace it";
            *pProblem = EOpenProblem::Exists;
            return false;
        }
    }
    // The temporary file goes in the target's own folder because rename cannot cross file systems:
    // "out/a.csv" gives "out/.a.csv.XXXXXX". mkostemp then puts the real name into `temp`.
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    std::string temp = folder + "." + base + ".XXXXXX";
    const int fd = mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) {
        error = path + ": " + Reason(errno);
        *pProblem = EOpenProblem::Other;
        return false;
    }
    // The mode a file made by open(2) would have had, not mkstemp's 0600.
    const mode_t mask = umask(0);
    // The mask can be read only by setting it, so it is put back at once. A mask of 022 gives mode
    // 0644.
    umask(mask);
    fchmod(fd, 0666 & ~mask);
    m_fd = fd;
    m_bFile = true;
    m_bForce = bForce;
    m_path = path;
    m_tempPath = temp;
    return true;
}

void COutput::Flush() {
    // After a failed write later text is dropped, not written behind a gap, and clearing it still
    // keeps memory bounded.
    if (m_errno == 0 && !m_text.empty()) {
        const IoResult written = WriteAll(m_fd, m_text.data(), m_text.size(), ::write);
        if (written.status != EIo::Ok)
            m_errno = written.error;
    }
    m_text.clear();
}

bool COutput::Finish(std::string& error) {
    Flush();
    if (!m_bFile) {
        if (m_errno != 0) {
            error = "standard output: " + Reason(m_errno);
            return false;
        }
        return true;
    }
    // close can report a write error that came late, so it counts as a failure, but an earlier
    // error is kept.
    if (close(m_fd) != 0 && m_errno == 0)
        m_errno = errno;
    m_fd = -1;
    // From here the destructor has nothing to close or remove; the failure path below unlinks the
    // temporary file itself.
    m_bFile = false;
    if (m_errno == 0) {
        const int result = m_bForce ? rename(m_tempPath.c_str(), m_path.c_str())
                                    : RenameNoReplace(m_tempPath.c_str(), m_path.c_str());
        if (result == 0)
            return true;
        m_errno = errno;
    }
    unlink(m_tempPath.c_str());
    error = m_path + ": " + Reason(m_errno) + "; nothing was written to it";
    return false;
}

// Can be called repeatedly, and after Finish. Text already flushed to standard output cannot be
// taken back; only text still held is dropped.
void COutput::Abandon() {
    m_text.clear();
    if (m_bFile) {
        close(m_fd);
        unlink(m_tempPath.c_str());
        m_bFile = false;
    }
    m_fd = -1;
}
