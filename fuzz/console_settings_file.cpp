// Settings files: arbitrary bytes as the text of one. Whatever it holds, the text is
// applied line by line within its bounds, and a refusal's message is printable text of a
// bounded length: nothing of the input reaches the operator's terminal raw or whole.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "console/settings.h"

namespace {

// The longest message a refused line can give: its place, the key list, and at most
// kEchoMaxBytes of the line, each byte written in up to four.
constexpr size_t kMaxMessageBytes = 2048;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    ConsoleSettings s;
    std::string error;
    if (ApplyIniText(text, "tarvel.ini", s, error))
        return 0;
    if (error.empty() || error.size() > kMaxMessageBytes)
        std::abort();
    for (const char c : error) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f)
            std::abort();
    }
    return 0;
}
