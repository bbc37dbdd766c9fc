/*
 * Maps each outcome code to its row of texts, then decides from the row and the file count whether
 * the batch goes on, asks or stops, and builds the matching text.
 */
#include "batch/messages.h"

#include <array>

namespace vemox {
namespace {

struct MessageRow {
    std::string_view single;  // information box with one file
    std::string_view suffix;  // question suffix with several files; empty: information box always
};

// Indexed by code 0..8; any other code uses the row of code 5.
constexpr std::array<MessageRow, 9> kRows = {{
    {"", ""},
    {"Vemmox Marvo source file cannot be opened.",
     " was not converted. The file cannot be opened. Continue converting files?"},
    {"The file was not converted. The file does not contain any area of interest defined.",
     " was not converted. The file does not contain any area of interest defined. Continue converting files?"},
    {"The file was not converted. The file does not contain all required columns (RecordingTimestamp, "
     "RecordingName).",
     " was not converted. The file does not contain all required columns (RecordingTimestamp, RecordingName). "
     "Continue converting files?"},
    {"The file was not converted. The file does not contain a valid header.",
     " was not converted. The file does not contain a valid header. Continue converting files?"},
    {"The target files cannot be created. Please verify the selected folder.", ""},
    {"The input file is not recognizable.", ""},
    {"The input file does not contain some required data.", ""},
    {"The input file contains malformed content.", ""},
}};

// A code outside 0..8 falls back to row 5, the cannot-create-target text, which has no suffix and
// so stops the batch.
const MessageRow& RowOf(ConversionResult result) {
    const auto code = ToCode(result);
    return code >= 0 && code < static_cast<std::int32_t>(kRows.size()) ? kRows[static_cast<std::size_t>(code)]
                                                                       : kRows[5];
}

}  // namespace

NativeString ToNativeText(std::string_view ascii) { return NativeString(ascii.begin(), ascii.end()); }

BatchReaction ReactionTo(ConversionResult result, std::size_t fileCount) {
    if (result == ConversionResult::Converted) return BatchReaction::GoOn;
    // A row without a suffix (codes 5 to 8) always stops; a suffix leads to a question only in a
    // batch of more than one file, so NoAreaOfInterest with 3 files asks but with 1 file stops.
    if (RowOf(result).suffix.empty() || fileCount <= 1) return BatchReaction::Stop;
    return BatchReaction::Ask;
}

NativeString MessageFor(ConversionResult result, std::size_t fileCount, const NativeString& path) {
    const MessageRow& row = RowOf(result);
    // The path sits between "The file " and the suffix, e.g. "The file a.tsv was not converted.
    // The file cannot be opened. Continue converting files?".
    if (ReactionTo(result, fileCount) == BatchReaction::Ask)
        return ToNativeText("The file ") + path + ToNativeText(row.suffix);
    // For Converted, row 0 gives an empty text.
    return ToNativeText(row.single);
}

}  // namespace vemox
