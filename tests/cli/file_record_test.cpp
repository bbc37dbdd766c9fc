/*
 * Checks the two text forms of one file's outcome. FormatFailureLine builds the indented line a
 * person reads from a path and an optional failure detail. JsonRecord builds a one-line JSON
 * object with a fixed key order, adding line and detail only for a failure and check only when it
 * is set. The expected strings are exact, so key order and escaping both matter.
 */
#include "cli/file_record.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/support/test_files.h"

namespace vemox::test {
namespace {

// A line number of 0 means there is none: the colon and number are left out but the detail stays,
// and with no detail at all only the indented path is printed.
TEST(FormatFailureLine, NamesTheFileAndTheLineWhenThereIsOne) {
    const std::filesystem::path source = PathFromUtf8("in/b.vexo");
    EXPECT_EQ(FormatFailureLine(source, FailureDetail{1234, "event row has 7 fields; the column line names 8"}),
              "  in/b.vexo:1234: event row has 7 fields; the column line names 8");
    EXPECT_EQ(FormatFailureLine(source, FailureDetail{0, "not enough memory to convert this file"}),
              "  in/b.vexo: not enough memory to convert this file");
    EXPECT_EQ(FormatFailureLine(source, std::nullopt), "  in/b.vexo");
}

// Outputs appear in the order given, not sorted: R2 stays ahead of R1 here.
TEST(JsonRecord, ConvertedFileListsItsOutputsInOrder) {
    const OutputPaths outputs{PathFromUtf8("out/Zelvan-P 2024 R2.txt"), PathFromUtf8("out/Zelvan-P 2024 R1.txt")};
    const FileRecord record{PathFromUtf8("in/a.tsv"), ConversionResult::Converted, &outputs, std::nullopt};
    EXPECT_EQ(JsonRecord(record), R"({"source":"in/a.tsv","code":0,"result":"Converted",)"
                                  R"("outputs":["out/Zelvan-P 2024 R2.txt","out/Zelvan-P 2024 R1.txt"]})");
}

TEST(JsonRecord, FailedFileKeepsItsOutputsAndSaysWhereAndWhy) {
    const OutputPaths outputs{PathFromUtf8("Zelvan-x.txt")};
    // The detail holds a double quote and a tab, which must come out JSON-escaped as
    // backslash-quote and backslash-t.
    const FileRecord withLine{PathFromUtf8("b.vexo"), ConversionResult::MalformedContent, &outputs,
                              FailureDetail{41, "row has \"7\" fields\t!"}};
    EXPECT_EQ(JsonRecord(withLine),
              R"({"source":"b.vexo","code":8,"result":"MalformedContent","outputs":["Zelvan-x.txt"],)"
              R"("line":41,"detail":"row has \"7\" fields\t!"})");

    const FileRecord noLine{PathFromUtf8("c.tsv"), ConversionResult::CannotOpen, nullptr, FailureDetail{0, "gone"}};
    EXPECT_EQ(JsonRecord(noLine),
              R"({"source":"c.tsv","code":1,"result":"CannotOpen","outputs":[],"line":null,"detail":"gone"})");
}

TEST(JsonRecord, UnknownExtensionHasNoCode) {
    // With no result at all, the record reads UnknownExtension with a null code and carries
    // neither line nor detail.
    const FileRecord record{PathFromUtf8("notes.txt"), std::nullopt, nullptr, std::nullopt};
    EXPECT_EQ(JsonRecord(record), R"({"source":"notes.txt","code":null,"result":"UnknownExtension","outputs":[]})");
}

TEST(JsonRecord, CancelledFileHasNoCodeAndACheckRecordSaysSoLast) {
    const FileRecord cancelled{PathFromUtf8("big.tsv"), ConversionResult::Cancelled, nullptr, std::nullopt};
    EXPECT_EQ(JsonRecord(cancelled), R"({"source":"big.tsv","code":null,"result":"Cancelled","outputs":[]})");

    // The fifth member set to true adds check after the detail, as the last key.
    const FileRecord checked{PathFromUtf8("c.tsv"), ConversionResult::CannotCreateTarget, nullptr,
                             FailureDetail{2, "cannot create x: No such file or directory"}, true};
    EXPECT_EQ(JsonRecord(checked), R"({"source":"c.tsv","code":5,"result":"CannotCreateTarget","outputs":[],)"
                                   R"("line":2,"detail":"cannot create x: No such file or directory","check":true})");
}

TEST(JsonRecord, TextThatIsNotUnicodeIsReplacedNotFatal) {
#ifdef _WIN32
    // On Windows a lone high surrogate is the text that cannot be converted; elsewhere it is a
    // byte that can never appear in UTF-8.
    const std::filesystem::path source(std::wstring{L'a', wchar_t(0xD800), L'.', L't', L's', L'v'});
#else
    const std::filesystem::path source(std::string("a\xFF.tsv"));
#endif
    // The detail ends in a two-byte lead byte followed by an ASCII character, so only the bad byte
    // is replaced, the parenthesis survives, and no error is raised.
    const FileRecord record{source, ConversionResult::InvalidHeader, nullptr, FailureDetail{1, "saw \xC3("}};
    EXPECT_EQ(JsonRecord(record),
              "{\"source\":\"a\xEF\xBF\xBD.tsv\",\"code\":4,\"result\":\"InvalidHeader\","
              "\"outputs\":[],\"line\":1,\"detail\":\"saw \xEF\xBF\xBD(\"}");
}

}  // namespace
}  // namespace vemox::test
