/*
 * Finds a path's extension by the Windows rules on every platform, then picks an export format by
 * comparing that extension with each entry of ExportFormats in turn, ignoring the case of A-Z
 * only. The first match wins; no match gives nullptr.
 */
#include "engine/extension_rule.h"

#include <algorithm>

#include "vemox/export_format.h"

namespace vemox {
namespace {

using NativeString = std::filesystem::path::string_type;
using Char = NativeString::value_type;

bool IsAsciiLetter(Char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsSeparator(Char c) { return c == '\\' || c == '/'; }

bool IsDotName(const NativeString& name) {
    return (name.size() == 1 && name[0] == '.') || (name.size() == 2 && name[0] == '.' && name[1] == '.');
}

// `extension` (native characters) equals `lower` (ASCII, lower case) once A-Z are lower-cased.
bool SameExtension(const NativeString& extension, std::string_view lower) {
    return std::equal(extension.begin(), extension.end(), lower.begin(), lower.end(), [](Char c, char wanted) {
        if (c >= 'A' && c <= 'Z') c = static_cast<Char>(c - 'A' + 'a');
        return c == static_cast<Char>(static_cast<unsigned char>(wanted));
    });
}

}  // namespace

NativeString ExtensionOf(const NativeString& path) {
    std::size_t start = 0;
    const auto separator = std::find_if(path.rbegin(), path.rend(), IsSeparator);
    // rend() minus the found separator counts the characters up to and including it, so start
    // falls just after it: for "a/b.tsv" that is 2, leaving the name "b.tsv". A drive prefix
    // counts only when there is no separator.
    if (separator != path.rend()) start = static_cast<std::size_t>(path.rend() - separator);
    else if (path.size() >= 2 && IsAsciiLetter(path[0]) && path[1] == ':') start = 2;

    NativeString name = path.substr(start);
    // After a drive prefix has been skipped, a ':' left in the name can only begin a stream name:
    // "c:x.tsv:s" leaves "x.tsv".
    if (const std::size_t stream = name.find(Char(':')); stream != NativeString::npos) name.resize(stream);

    if (IsDotName(name)) return {};
    const std::size_t dot = name.rfind(Char('.'));
    // dot == 0 rejects names such as ".tsv". A trailing '.' still gives ".", and ".a.tsv" gives
    // ".tsv".
    if (dot == NativeString::npos || dot == 0) return {};
    return name.substr(dot);
}

const ExportFormat* ExportFormatOf(const std::filesystem::path& path) {
    const NativeString extension = ExtensionOf(path.native());
    for (const ExportFormat& format : ExportFormats())
        if (SameExtension(extension, format.extension)) return &format;
    return nullptr;
}

}  // namespace vemox
