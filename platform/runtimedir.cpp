/*
 * Gives the process a private XDG_RUNTIME_DIR if it has none. The folder is made or found, checked
 * through one descriptor, and named in the environment only if no check left a reason in `why`.
 */
#include "platform/runtimedir.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

std::string PrivateRuntimeDirPath(uid_t uid) {
    return "/tmp/tarvel-runtime-" + std::to_string(uid);
}

std::string ProvideRuntimeDir(const std::string& folder) {
    const char* current = std::getenv("XDG_RUNTIME_DIR");
    if (current != nullptr && *current != '\0')
        return {};
    const std::string name = "runtime folder " + folder;
    // An existing entry is no failure yet: the checks below decide whether it will do.
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return name + ": " + std::strerror(errno);
    // Opened without following a link, then judged and changed through the descriptor:
    // what was looked at is what is used.
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    // A symbolic link or a plain file ends here, with ELOOP or ENOTDIR.
    if (fd < 0)
        return name + (errno == ELOOP || errno == ENOTDIR
                           ? " is not a folder"
                           : ": " + std::string(std::strerror(errno)));
    std::string why;
    struct stat st {};
    if (fstat(fd, &st) != 0) {
        why = name + ": " + std::strerror(errno);
    } else if (st.st_uid != geteuid()) {
        why = name + " is not owned by this user";
    } else if ((st.st_mode & 0077) != 0 && fchmod(fd, 0700) != 0) {
        // Mode 0755 has group and other bits (0055) and is cut to 0700; 0700 is left as it is.
        why = name + ": cannot make it private: " + std::strerror(errno);
    }
    close(fd);
    if (why.empty())
        setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
    return why;
}
