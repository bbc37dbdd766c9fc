#include "cli/file_record.h"

#include <nlohmann/json.hpp>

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

std::string JsonRecord(const FileRecord& record) {
    nlohmann::ordered_json json;
    json["source"] = PathToUtf8(record.source);
    if (record.result == ConversionResult::Cancelled) {
        // A cancelled file has no outcome code of its own.
        json["code"] = nullptr;
        json["result"] = ConversionResultName(*record.result);
    } else if (record.result) {
        json["code"] = ToCode(*record.result);
        json["result"] = ConversionResultName(*record.result);
    } else {
        json["code"] = nullptr;
        json["result"] = "UnknownExtension";
    }
    json["outputs"] = nlohmann::ordered_json::array();
    for (const auto& output : record.outputs) json["outputs"].push_back(PathToUtf8(output));
    if (record.detail) {
        if (record.detail->line != 0) json["line"] = record.detail->line;
        else json["line"] = nullptr;
        json["detail"] = SanitizeUtf8(record.detail->reason);
    }
    if (record.check) json["check"] = true;
    return json.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace vemox
