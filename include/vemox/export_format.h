#pragma once
// The export formats the engine converts, listed once: each with the name that options and bindings
// use, the extension that picks it, and its converter. Everything that dispatches on a format (the
// extension rule, the engine, the check mode, the front ends) reads this list.

#include <filesystem>
#include <span>
#include <string_view>

#include "vemox/destination.h"
#include "vemox/outcome.h"

namespace vemox {

class ByteSource;
class ConversionContext;

struct ExportFormat {
    std::string_view name;         // "tsv", "vexo"
    std::string_view extension;    // lower case, with its dot: ".tsv"
    std::string_view description;  // "tab-separated export", for help texts
    // Converts one export with a fresh converter. The engine's own: callers hand the whole entry to
    // ConvertFile or ConvertBytes (vemox/engine.h).
    ConversionResult (*convert)(ConversionContext& context, ByteSource& source, Destination& destination);

    friend bool operator==(const ExportFormat&, const ExportFormat&) = default;
};

// Every format, in a fixed order.
std::span<const ExportFormat> ExportFormats();

// The format called `name` ("tsv", "vexo"); nullptr for none.
const ExportFormat* ExportFormatNamed(std::string_view name);

// The format that the extension of `path` names, by the extension rule: the final component follows the
// last '\' or '/' (or a drive prefix such as "c:"), on every platform alike; an alternate stream name
// from its first ':' on is dropped; the extension runs from the last '.' to the end and is compared with
// the formats' extensions after lower-casing A-Z. nullptr when it names none.
const ExportFormat* ExportFormatOf(const std::filesystem::path& path);

}  // namespace vemox
