#pragma once
// The one rule for text that goes to the terminal from an export or a path (messages, failure details,
// the progress line, an echoed answer): no byte of theirs may drive the terminal. C0 controls (TAB and LF
// included), DEL and bytes that are no valid UTF-8 become \xNN; C1 controls become \uNNNN; valid text,
// letters of any script included, stays as it is.

#include <filesystem>
#include <string>
#include <string_view>

namespace vemox {

// `bytes`: 8-bit text, UTF-8 where it is valid.
std::string TerminalText(std::string_view bytes);
// A native string (a message or a path: bytes on POSIX, UTF-16 on Windows) for the terminal.
std::string NativeTerminalText(const std::filesystem::path& native);

}  // namespace vemox
