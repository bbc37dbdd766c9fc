#pragma once
// What the front end learns about one source file while the driver deals with it, and how it is shown:
// the indented detail line on standard error and the JSON record on standard output.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>

#include "vemox/outcome.h"
#include "vemox/output_paths.h"

namespace vemox {

struct FileRecord {
    std::filesystem::path source;
    std::optional<ConversionResult> result;  // empty: the extension matched no converter
    // Observation files created, in creation order: the outcome's list, which a source of many
    // recordings makes long; none when null.
    const OutputPaths* outputs = nullptr;
    std::optional<FailureDetail> detail;
    bool check = false;  // a check run: the outputs are those that a conversion would create
};

// The line under a failure's message that names its file, and where and why when the converter said:
// "  PATH:N: reason", "  PATH: reason" when no line applies, "  PATH" without a detail. Terminal text
// (TerminalText): nothing of the path or the reason can drive the terminal.
std::string FormatFailureLine(const std::filesystem::path& source, const std::optional<FailureDetail>& detail);

// One line of JSON, without the line end:
// {"source": PATH, "code": N, "result": NAME, "outputs": [PATH, ...]} with "line" (null when 0) and
// "detail" when a failed file reported why, then "check": true in a check run. For an unknown extension
// "code" is null and "result" is "UnknownExtension"; for a cancelled file "code" is null and "result"
// is "Cancelled". Paths and texts that are not valid Unicode have the bad parts replaced by U+FFFD.
// WriteJsonRecord writes it to `out`, the outputs one by one; JsonRecord gives it as a string.
void WriteJsonRecord(std::ostream& out, const FileRecord& record);
std::string JsonRecord(const FileRecord& record);

}  // namespace vemox
