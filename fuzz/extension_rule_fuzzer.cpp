// The extension rule on arbitrary paths: checked against a second, plainly written reading of the same
// rule, and against the properties that every extension has.

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/extension_rule.h"
#include "fuzz/fuzz_support.h"
#include "vemox/export_format.h"

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Reads the rule forwards, unlike ExtensionOf: the last separator sets the start, a drive prefix
// counts only without a separator, and the name ends at the first ':' after the start.
std::string ReferenceExtension(const std::string& path) {
    std::size_t start = 0;
    for (std::size_t i = 0; i < path.size(); ++i)
        if (IsSeparator(path[i])) start = i + 1;
    if (start == 0 && path.size() >= 2 && IsLetter(path[0]) && path[1] == ':') start = 2;
    std::size_t end = start;
    while (end < path.size() && path[end] != ':') ++end;
    const std::string name = path.substr(start, end - start);
    if (name == "." || name == "..") return {};
    std::size_t dot = std::string::npos;
    for (std::size_t i = 0; i < name.size(); ++i)
        if (name[i] == '.') dot = i;
    if (dot == std::string::npos || dot == 0) return {};
    return name.substr(dot);
}

std::string Lower(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vemox;
    using fuzzing::Require;
    const std::string path(reinterpret_cast<const char*>(data), size);
    // ExtensionOf takes the native path string and its result goes into a std::string, so this
    // compiles only where native path strings are narrow.
    const std::string extension = ExtensionOf(path);

    Require(extension == ReferenceExtension(path), "the extension differs from the plain reading of the rule");
    // The checks below hold whatever the path is. An empty extension passes all of them, since
    // find("") on the path always succeeds.
    Require(extension.empty() || extension.front() == '.', "an extension that does not begin with a dot");
    Require(extension.find_first_of("\\/:") == std::string::npos, "an extension with a separator or a colon");
    Require(extension.find('.', 1) == std::string::npos, "an extension with two dots");
    // The extension is a suffix of the final name, so it must occur somewhere in the path.
    Require(path.find(extension) != std::string::npos, "an extension that is not part of the path");

    const ExportFormat* format = ExportFormatOf(path);
    const std::string lower = Lower(extension);
    // Only ".tsv" and ".vexo" name a format, in any mix of A-Z case, and the chosen format's
    // extension must equal the lower-cased one: ".TsV" gives the "tsv" entry, while ".tsvx" gives
    // none.
    Require((format == nullptr ? std::string() : std::string(format->extension)) ==
                (lower == ".tsv" || lower == ".vexo" ? lower : std::string()),
            "the format does not follow the extension");
    return 0;
}
