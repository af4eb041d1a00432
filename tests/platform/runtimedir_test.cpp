// The private runtime folder given to the window library when the session gave none:
// made private, or taken when it is this user's own real folder; a link, a file or
// another user's folder is refused, and a variable already set is left alone.
#include "platform/runtimedir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace {

namespace fs = std::filesystem;

// XDG_RUNTIME_DIR as the test found it, put back at the end.
class RuntimeDirTest : public ::testing::Test {
protected:
    // Saves the variable, then makes a new scratch folder for each test. mkdtemp writes the final
    // name over the X's, so the pattern has to be a writable array and is copied to m_dir only
    // afterwards.
    void SetUp() override {
        if (const char* value = std::getenv("XDG_RUNTIME_DIR"))
            m_saved = value;
        char pattern[] = "/tmp/tarvel-runtimedir-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_dir = pattern;
    }
    // Restores the variable before removing the folder. remove_all deletes a symbolic link itself
    // and does not follow it.
    void TearDown() override {
        if (m_saved)
            setenv("XDG_RUNTIME_DIR", m_saved->c_str(), 1);
        else
            unsetenv("XDG_RUNTIME_DIR");
        fs::remove_all(m_dir);
    }
    // Gives a text for a missing variable, so that the checks can tell unset from set but empty.
    static std::string Variable() {
        const char* value = std::getenv("XDG_RUNTIME_DIR");
        return value != nullptr ? value : "(unset)";
    }
    // Uses lstat so that a link is described by itself and not by its target. The mask keeps the
    // permission bits with the set-id and sticky bits and drops the file type; a path that does
    // not exist gives 0.
    static unsigned Mode(const fs::path& path) {
        struct stat st {};
        return lstat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
    }

    // Empty when the variable was not set at all, which TearDown has to restore differently from
    // an empty value.
    std::optional<std::string> m_saved;
    fs::path m_dir;
};

TEST_F(RuntimeDirTest, OwnRealFolderOnly) {
    // Another user's folder: one made and given away when root, else /tmp (root's).
    const fs::path others = m_dir / "others";
    fs::create_directory(others);
    const bool bRoot = geteuid() == 0;
    if (bRoot) {
        // Only root can give a folder away, so this step is tied to the effective user; otherwise
        // the row offers /tmp instead.
        ASSERT_EQ(chown(others.c_str(), 65534, 65534), 0);
    }
    struct Row {
        const char* name;
        // A std::function, not a plain pointer, because the lambdas capture the fixture and the
        // choice made for root. It runs inside the loop, so each folder is set up just before its
        // use.
        std::function<fs::path()> arrange;  // the folder to offer, set up
        bool bTaken;
        const char* whyHas;  // when refused
    };
    const Row rows[] = {
        {"made_when_missing", [&] { return m_dir / "fresh"; }, true, ""},
        {"own_private_folder",
         [&] {
             fs::create_directory(m_dir / "private");
             // Set explicitly because the mode create_directory gives depends on the umask of the
             // process.
             fs::permissions(m_dir / "private", fs::perms::owner_all);
             return m_dir / "private";
         },
         true, ""},
        {"own_open_folder_made_private",
         [&] {
             fs::create_directory(m_dir / "open");
             // Starts at 0777, so the check for 0700 after the call passes only if the mode was
             // really tightened.
             fs::permissions(m_dir / "open", fs::perms::all);
             return m_dir / "open";
         },
         true, ""},
        {"link_to_an_own_folder",
         [&] {
             fs::create_directory(m_dir / "target");
             // The target would be accepted if offered directly, which leaves the link as the only
             // ground for refusal.
             fs::permissions(m_dir / "target", fs::perms::owner_all);
             fs::create_directory_symlink(m_dir / "target", m_dir / "link");
             return m_dir / "link";
         },
         false, "is not a folder"},
        {"a_file",
         [&] {
             std::FILE* file = std::fopen((m_dir / "file").c_str(), "w");
             std::fclose(file);
             return m_dir / "file";
         },
         false, "is not a folder"},
        {"another_users_folder", [&] { return bRoot ? others : fs::path("/tmp"); }, false,
         "is not owned by this user"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A row that is taken leaves the variable set, and a set variable makes ProvideRuntimeDir
        // return without looking at the folder, so each row has to start without it.
        unsetenv("XDG_RUNTIME_DIR");
        const fs::path folder = row.arrange();
        // Read after arrange() has set the folder up and before the call. For the folder still to
        // be made it is 0, but only refused rows compare it.
        const unsigned modeBefore = Mode(folder);
        const std::string why = ProvideRuntimeDir(folder.string());
        if (row.bTaken) {
            EXPECT_EQ(why, "");
            EXPECT_EQ(Variable(), folder.string());
            EXPECT_EQ(Mode(folder), S_IRWXU) << "private to its user";
        } else {
            // The full message is checked, for example "runtime folder <path> is not a folder",
            // with the row supplying only the ending.
            EXPECT_EQ(why, "runtime folder " + folder.string() + " " + row.whyHas);
            EXPECT_EQ(Variable(), "(unset)");
            EXPECT_EQ(Mode(folder), modeBefore) << "left as it was";
        }
    }
}

TEST_F(RuntimeDirTest, VariableAlreadySetIsLeftAlone) {
    // The second value names a folder that need not exist: a variable that is set is kept without
    // being checked.
    for (const char* value : {"/run/user/1000", "/nonexistent"}) {
        setenv("XDG_RUNTIME_DIR", value, 1);
        EXPECT_EQ(ProvideRuntimeDir((m_dir / "unused").string()), "");
        EXPECT_EQ(Variable(), value);
    }
    // No folder may be created as a side effect when the variable was already there.
    EXPECT_FALSE(fs::exists(m_dir / "unused"));
    setenv("XDG_RUNTIME_DIR", "", 1);
    EXPECT_EQ(ProvideRuntimeDir((m_dir / "used").string()), "") << "empty counts as unset";
    EXPECT_EQ(Variable(), (m_dir / "used").string());
    // The fallback path depends only on the user id passed in, so 1000 can be tested whoever runs
    // the test.
    EXPECT_EQ(PrivateRuntimeDirPath(1000), "/tmp/tarvel-runtime-1000");
}

}  // namespace
