// COutput: where a command's output goes: standard output, or the file given with -o.
//
// A file is never overwritten without --force, and never left half written. It is
// written under a temporary name beside it (".NAME.XXXXXX", the mode a new file gets)
// and put in its place only by Finish: with --force it then replaces any file of that
// name; without, it takes the name only while no file has it (a file made meanwhile
// is not overwritten either). Abandon, or the destructor before Finish, removes it.
//
// Text is appended to Text() and written out in pieces of kFlushAt bytes or more, so
// memory stays bounded however long the output.
#pragma once

#include <string>

class COutput {
public:
    static constexpr size_t kFlushAt = 1 << 16;

    // Why Open refused.
    enum class EOpenProblem { None, Exists, Other };

    COutput() = default;
    ~COutput();
    COutput(const COutput&) = delete;
    COutput& operator=(const COutput&) = delete;

    // `path` empty or "-": standard output. Otherwise checks that `path` may be written
    // (Exists: a file has that name and bForce is not set, or a folder has it) and
    // makes the temporary file. False with the reason in `error`.
    bool Open(const std::string& path, bool bForce, std::string& error,
              EOpenProblem* pProblem = nullptr);

    std::string& Text() { return m_text; }
    // Writes the text held once it reaches kFlushAt bytes.
    void Spill() {
        if (m_text.size() >= kFlushAt)
            Flush();
    }
    // Writes the rest; a file is closed and put in place. False with the reason in
    // `error` when anything could not be written or the file not put in place.
    bool Finish(std::string& error);
    // Output that must not stand: a file's temporary is removed, nothing more is written.
    void Abandon();

private:
    void Flush();

    int m_fd = 1;
    bool m_bFile = false;
    bool m_bForce = false;
    std::string m_path;
    std::string m_tempPath;
    std::string m_text;
    int m_errno = 0;  // the first write's failure
};
