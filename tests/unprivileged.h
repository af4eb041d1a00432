// A scope run as an ordinary user, for the tests of what file permissions refuse: root
// reads and writes files whatever their modes, so such a test proves nothing as root.
//
// Run as root, the scope takes the effective user and group of `nobody`, with no
// supplementary groups, and a current folder of its own in /tmp that nobody owns (the
// test's own folder is root's). At its end root's IDs and groups and the earlier current
// folder come back, and the folder is removed. The real and saved user IDs stay root's,
// which is how root comes back. Run as anyone else, the scope changes nothing.
// The IDs are the whole process's: meanwhile the test runs nothing that needs root.
#pragma once

#include <grp.h>
#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

class CUnprivileged {
public:
    CUnprivileged() {
        if (geteuid() != 0)
            return;
        uid_t uid = 65534;
        gid_t gid = 65534;
        if (const passwd* pw = getpwnam("nobody")) {
            uid = pw->pw_uid;
            gid = pw->pw_gid;
        }
        m_egid = getegid();
        const int count = getgroups(0, nullptr);
        m_groups.resize(count > 0 ? count : 0);
        if (count > 0 && getgroups(count, m_groups.data()) != count)
            m_groups.clear();
        char pattern[] = "/tmp/tarvel-nobody-XXXXXX";
        if (mkdtemp(pattern) == nullptr || chown(pattern, uid, gid) != 0) {
            Fail("cannot make a folder for nobody");
            return;
        }
        m_folder = pattern;
        m_previousDir = std::filesystem::current_path();
        m_bSwitched = true;
        if (setgroups(0, nullptr) != 0 || setegid(gid) != 0 || seteuid(uid) != 0) {
            Fail("cannot become nobody");
            return;
        }
        if (chdir(m_folder.c_str()) != 0)
            Fail("cannot enter its folder as nobody");
    }
    ~CUnprivileged() { Restore(); }
    CUnprivileged(const CUnprivileged&) = delete;
    CUnprivileged& operator=(const CUnprivileged&) = delete;

    // Empty when the scope runs as an ordinary user; else why root could not become one.
    const std::string& Error() const { return m_error; }

private:
    void Fail(const char* what) {
        m_error = std::string(what) + ": " + std::strerror(errno);
        Restore();
    }
    void Restore() {
        if (m_bSwitched) {
            [[maybe_unused]] const int uidBack = seteuid(0);
            [[maybe_unused]] const int gidBack = setegid(m_egid);
            [[maybe_unused]] const int groupsBack = setgroups(m_groups.size(), m_groups.data());
            std::error_code ignored;
            std::filesystem::current_path(m_previousDir, ignored);
            m_bSwitched = false;
        }
        if (!m_folder.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(m_folder, ignored);
            m_folder.clear();
        }
    }

    bool m_bSwitched = false;
    gid_t m_egid = 0;
    std::vector<gid_t> m_groups;
    std::filesystem::path m_previousDir;
    std::string m_folder;
    std::string m_error;
};
