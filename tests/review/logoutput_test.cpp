// -o: an existing file is never overwritten without --force, and a file is never left
// half written.
#include "review/logoutput.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

// A file that cannot be opened reads as empty text, so a missing file fails the comparisons below
// rather than throwing.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Gives each test an empty folder of its own, so tests can run side by side and a count of its
// entries shows every file left behind.
class LogOutput : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the X's, so this must be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/tarvel-log-out-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_dir = pattern;
    }
    void TearDown() override { fs::remove_all(m_dir); }
    // The folder's names, so no temporary file is left behind.
    size_t Entries() const {
        return static_cast<size_t>(std::distance(fs::directory_iterator(m_dir), {}));
    }
    fs::path m_dir;
};

TEST_F(LogOutput, NeverOverwritesWithoutForce) {
    const fs::path path = m_dir / "out.csv";
    // The temporary stream closes at the end of this statement, so the text is on disk before Open
    // looks at the path.
    std::ofstream(path) << "keep me";
    COutput out;
    std::string error;
    COutput::EOpenProblem problem;
    EXPECT_FALSE(out.Open(path, false, error, &problem));
    EXPECT_EQ(problem, COutput::EOpenProblem::Exists);
    EXPECT_NE(error.find("exists; give --force to replace it"), std::string::npos) << error;
    EXPECT_EQ(ReadFile(path), "keep me");

    COutput forced;
    ASSERT_TRUE(forced.Open(path, true, error)) << error;
    forced.Text() = "new";
    // Text only gathers output; the old file stays whole until Finish puts the new one in its
    // place.
    EXPECT_EQ(ReadFile(path), "keep me") << "replaced only when complete";
    ASSERT_TRUE(forced.Finish(error)) << error;
    EXPECT_EQ(ReadFile(path), "new");
    EXPECT_EQ(Entries(), 1u);
}

TEST_F(LogOutput, AFileMadeMeanwhileIsNotOverwritten) {
    const fs::path path = m_dir / "out.gpx";
    COutput out;
    std::string error;
    ASSERT_TRUE(out.Open(path, false, error)) << error;
    out.Text() = "ours";
    // The file appears after Open has found the name free, so Finish has to notice it itself; the
    // check in Open alone would lose "theirs".
    std::ofstream(path) << "theirs";
    EXPECT_FALSE(out.Finish(error));
    EXPECT_NE(error.find("nothing was written"), std::string::npos) << error;
    EXPECT_EQ(ReadFile(path), "theirs");
    EXPECT_EQ(Entries(), 1u);
}

TEST_F(LogOutput, LongOutputIsWrittenInPiecesAndAbandonLeavesNothing) {
    const fs::path path = m_dir / "big.csv";
    {
        COutput out;
        std::string error;
        ASSERT_TRUE(out.Open(path, false, error)) << error;
        for (int i = 0; i < 100000; ++i) {
            out.Text() += "0123456789\n";
            out.Spill();
            // Each line is 11 bytes. Spill must bring the text down once it reaches kFlushAt, so
            // memory stays bounded however long the log is.
            ASSERT_LT(out.Text().size(), COutput::kFlushAt + 11);
        }
        out.Abandon();
    }
    EXPECT_FALSE(fs::exists(path));
    // By now pieces have been written out, so an empty folder shows that Abandon also removed the
    // temporary file.
    EXPECT_EQ(Entries(), 0u);

    COutput out;
    std::string error;
    ASSERT_TRUE(out.Open(path, false, error)) << error;
    for (int i = 0; i < 100000; ++i) {
        out.Text() += "0123456789\n";
        out.Spill();
    }
    ASSERT_TRUE(out.Finish(error)) << error;
    EXPECT_EQ(fs::file_size(path), 1100000u);
    struct stat st;
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    // The mask can be read only by setting it, so it is set to 0 and put back at once. With a mask
    // of 022 the expected mode is 0644.
    const mode_t mask = umask(0);
    umask(mask);
    EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask) << "the mode a new file gets";
}

TEST_F(LogOutput, FolderOrMissingFolder) {
    COutput out;
    std::string error;
    COutput::EOpenProblem problem;
    // Even force does not allow a folder to be replaced.
    EXPECT_FALSE(out.Open(m_dir, true, error, &problem));
    EXPECT_NE(error.find("is a folder"), std::string::npos) << error;
    EXPECT_FALSE(out.Open(m_dir / "no" / "such.csv", false, error, &problem));
    EXPECT_EQ(problem, COutput::EOpenProblem::Other);
    EXPECT_NE(error.find("No such file or directory"), std::string::npos) << error;
}

}  // namespace
