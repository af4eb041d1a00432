// Bytes from outside (a line, a peer, a settings file) made safe to show in a diagnostic
// line or a message: nothing in them can move the cursor, retitle or clear the operator's
// terminal, and an escape can be told from text that merely looks like one.
#pragma once

#include <string>
#include <string_view>

// Appends `bytes` to `out`: printable ASCII as it is; every other byte, the backslash and
// the bytes in `alsoEscaped` (a quote that frames the text, say) as \xNN.
void AppendShownBytes(std::string& out, std::string_view bytes, std::string_view alsoEscaped = {});
