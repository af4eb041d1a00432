/*
 * CPtyLine is tested from both ends: the test holds the line object and also opens its link the
 * way a console opens a serial port. It checks that the connection state follows the other end,
 * that bytes pass unchanged, and that the link is removed with its line. Each test works in its
 * own temporary directory.
 */
#include "sim/ptyline.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

class PtyLineTest : public ::testing::Test {
protected:
    void SetUp() override {
        char dir[] = "/tmp/tarvel-sim-pty-XXXXXX";
        ASSERT_NE(::mkdtemp(dir), nullptr);
        m_dir = dir;
    }
    // rmdir removes only an empty directory, so a test that creates any other name here has to
    // delete it itself.
    void TearDown() override {
        ::unlink((m_dir + "/COM1").c_str());
        ::rmdir(m_dir.c_str());
    }
    std::string m_dir;
};

TEST_F(PtyLineTest, ConnectedExactlyWhileTheSlaveIsOpen) {
    const std::string link = m_dir + "/COM1";
    {
        CPtyLine line;
        std::string error;
        ASSERT_TRUE(line.Open(link, error)) << error;
        EXPECT_FALSE(line.IsConnected());

        // O_NONBLOCK makes a read with no data return at once instead of hanging the test.
        const int console = ::open(link.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        ASSERT_GE(console, 0);
        EXPECT_TRUE(line.IsConnected());

        const uint8_t out[] = {0xAA, 0x0D, 0x0A, 0x00};  // raw: no translation of CR/LF
        EXPECT_EQ(line.Write(out, sizeof out), sizeof out);
        uint8_t in[8] = {};
        ASSERT_EQ(::read(console, in, sizeof in), 4);
        EXPECT_EQ(in[1], 0x0D);
        EXPECT_EQ(in[2], 0x0A);
        ASSERT_EQ(::write(console, "xy", 2), 2);
        EXPECT_EQ(line.Read(in, sizeof in), 2u);
        EXPECT_EQ(line.Read(in, sizeof in), 0u);  // never waits

        ::close(console);
        EXPECT_FALSE(line.IsConnected());
    }
    struct stat st {};
    // lstat looks at the link itself; stat would also fail on a leftover link whose terminal is
    // gone.
    EXPECT_NE(::lstat(link.c_str(), &st), 0) << "the link outlived its line";
}

TEST_F(PtyLineTest, ReplacesAStaleLinkButNotAFile) {
    const std::string link = m_dir + "/COM1";
    ASSERT_EQ(::symlink("/dev/pts/nonexistent", link.c_str()), 0);
    std::string error;
    {
        CPtyLine line;
        EXPECT_TRUE(line.Open(link, error)) << error;
    }
    FILE* f = std::fopen(link.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    CPtyLine line;
    EXPECT_FALSE(line.Open(link, error));
    EXPECT_NE(error.find("not a link"), std::string::npos) << error;
}

}  // namespace
