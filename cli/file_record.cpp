#include "cli/file_record.h"

#include <nlohmann/json.hpp>
#include <sstream>
#include <string_view>
#include <utility>

#include "cli/terminal_text.h"
#include "platform/text_codec.h"

namespace vemox {

std::string FormatFailureLine(const std::filesystem::path& source, const std::optional<FailureDetail>& detail) {
    // Appended piece by piece: g++ 12 at -O3 with _FORTIFY_SOURCE=3 (the release build) takes
    // "text" + std::string for an overlapping copy (-Wrestrict), which -Werror makes fatal.
    std::string line = "  ";
    line += NativeTerminalText(source);
    if (!detail) return line;
    if (detail->line != 0) {
        line += ':';
        line += std::to_string(detail->line);
    }
    line += ": ";
    line += TerminalText(detail->reason);
    return line;
}

namespace {

// Compact JSON, with the bad parts of text that is not valid UTF-8 replaced.
std::string Dump(const nlohmann::ordered_json& json) {
    return json.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

// The members of an object's text, without its braces.
std::string_view Members(const std::string& object) { return std::string_view(object).substr(1, object.size() - 2); }

}  // namespace

void WriteJsonRecord(std::ostream& out, const FileRecord& record) {
    nlohmann::ordered_json head;
    head["source"] = PathToUtf8(record.source);
    if (record.result == ConversionResult::Cancelled) {
        // A cancelled file has no outcome code of its own.
        head["code"] = nullptr;
        head["result"] = ConversionResultName(*record.result);
    } else if (record.result) {
        head["code"] = ToCode(*record.result);
        head["result"] = ConversionResultName(*record.result);
    } else {
        head["code"] = nullptr;
        head["result"] = "UnknownExtension";
    }
    nlohmann::ordered_json tail = nlohmann::ordered_json::object();
    if (record.detail) {
        if (record.detail->line != 0) tail["line"] = record.detail->line;
        else tail["line"] = nullptr;
        tail["detail"] = SanitizeUtf8(record.detail->reason);
    }
    if (record.check) tail["check"] = true;

    // The outputs one by one, never as one array in memory: tens of thousands of files are possible.
    out << '{' << Members(Dump(head)) << ",\"outputs\":[";
    if (record.outputs != nullptr) {
        bool first = true;
        for (const std::filesystem::path& output : *record.outputs) {
            if (!first) out << ',';
            first = false;
            out << Dump(PathToUtf8(output));
        }
    }
    out << ']';
    if (const std::string members = Dump(tail); members.size() > 2) out << ',' << Members(members);
    out << '}';
}

std::string JsonRecord(const FileRecord& record) {
    std::ostringstream out;
    WriteJsonRecord(out, record);
    return std::move(out).str();
}

}  // namespace vemox
