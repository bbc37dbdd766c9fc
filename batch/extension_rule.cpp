/*
 * Finds a path's extension by hand, with the Windows separator and drive rules on every platform,
 * and maps it to an export format.
 */
#include "batch/extension_rule.h"

#include "batch/messages.h"

namespace vemox {
namespace {

using Char = NativeString::value_type;

bool IsAsciiLetter(Char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

}  // namespace

NativeString ExtensionOf(const NativeString& path) {
    std::size_t start = 0;
    const std::size_t separator = path.find_last_of(ToNativeText("\\/"));
    if (separator != NativeString::npos) start = separator + 1;
    else if (path.size() >= 2 && IsAsciiLetter(path[0]) && path[1] == ':') start = 2;

    NativeString name = path.substr(start);
    // Example: "C:\data\run.Tsv:meta" gives the name "run.Tsv:meta", which is cut here to
    // "run.Tsv", with extension ".Tsv"; FormatOf lowers that to ".tsv".
    if (const std::size_t stream = name.find(Char(':')); stream != NativeString::npos) name.resize(stream);

    if (name == ToNativeText(".") || name == ToNativeText("..")) return {};
    const std::size_t dot = name.rfind(Char('.'));
    // A name whose only dot leads it, as in ".profile", has no extension.
    if (dot == NativeString::npos || dot == 0) return {};
    return name.substr(dot);
}

std::optional<ExportFormat> FormatOf(const NativeString& path) {
    NativeString extension = ExtensionOf(path);
    // Only ASCII A-Z is lowered, so any other character must match exactly.
    for (Char& c : extension)
        if (c >= 'A' && c <= 'Z') c = static_cast<Char>(c - 'A' + 'a');
    if (extension == ToNativeText(".vexo")) return ExportFormat::Vexo;
    if (extension == ToNativeText(".tsv")) return ExportFormat::Tsv;
    return std::nullopt;
}

}  // namespace vemox
