/*
 * Checks, over one table of paths, both the extension taken from a path's final name and the
 * export format chosen from it. Either separator and a drive prefix end a folder part, and a colon
 * ends the name before a stream suffix. The extension keeps its case and any trailing dot or space
 * as written, while the format ignores case but needs the whole extension to match.
 */
#include "engine/extension_rule.h"

#include <gtest/gtest.h>

#include "batch/messages.h"
#include "tests/support/test_names.h"

namespace vemox::test {
namespace {

struct ExtensionCase {
    const char* path;
    const char* extension;
    std::optional<ExportFormat> format;
};
// Shows a case by its quoted path in gtest output, so an empty path stays visible.
void PrintTo(const ExtensionCase& c, std::ostream* os) { *os << '"' << c.path << '"'; }

class ExtensionRuleTest : public ::testing::TestWithParam<ExtensionCase> {};

TEST_P(ExtensionRuleTest, TakesTheExtensionByWindowsPathRules) {
    const ExtensionCase& c = GetParam();
    // Both sides go through ToNativeText, so the expected extension is compared in the same text
    // type as ExtensionOf returns.
    EXPECT_EQ(ExtensionOf(ToNativeText(c.path)), ToNativeText(c.extension)) << c.path;
    EXPECT_EQ(FormatOf(ToNativeText(c.path)), c.format) << c.path;
}

// Rows cover a name that is only a dot and an extension (no extension), a dot in a folder
// (ignored), stream suffixes (cut off, but a colon before the dot leaves nothing), a trailing
// separator or dot, a kept trailing space, near-miss extensions, and empty input; NameFrom names
// each case after its path.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExtensionRuleTest,
    ::testing::Values(
        ExtensionCase{"c:\\data\\rec.tsv", ".tsv", Tsv()}, ExtensionCase{"/data/rec.vexo", ".vexo", Vexo()},
        ExtensionCase{"c:\\data\\rec.part.tsv", ".tsv", Tsv()},
        ExtensionCase{"c:\\data\\REC.TSV", ".TSV", Tsv()},  // only the extension is lower-cased
        ExtensionCase{"c:\\data\\Rec.VeXo", ".VeXo", Vexo()},
        ExtensionCase{"c:\\data\\.tsv", "", std::nullopt},  // only dot is the first character
        ExtensionCase{"c:\\data\\..tsv", ".tsv", Tsv()},
        ExtensionCase{"c:\\data.tsv\\rec", "", std::nullopt},  // the folder's dot does not count
        ExtensionCase{"/data.tsv/rec", "", std::nullopt}, ExtensionCase{"c:\\data\\rec.tsv:stream", ".tsv", Tsv()},
        ExtensionCase{"c:\\data\\rec:stream.tsv", "", std::nullopt},
        ExtensionCase{"c:rec.tsv", ".tsv", Tsv()},  // drive prefix, no separator
        ExtensionCase{"c:\\data\\.", "", std::nullopt}, ExtensionCase{"c:\\data\\..", "", std::nullopt},
        ExtensionCase{"c:\\data\\rec.", ".", std::nullopt}, ExtensionCase{"c:\\data\\rec", "", std::nullopt},
        ExtensionCase{"c:\\data\\rec.txt", ".txt", std::nullopt},
        ExtensionCase{"c:\\data\\rec.tsvx", ".tsvx", std::nullopt},
        ExtensionCase{"c:\\data\\rec.tsv::$DATA", ".tsv", Tsv()}, ExtensionCase{"c:\\data\\.rec.tsv", ".tsv", Tsv()},
        ExtensionCase{"c:/data\\mixed/rec.vexo", ".vexo", Vexo()},
        ExtensionCase{"c:\\data\\rec.tsv\\", "", std::nullopt},  // a folder path: empty final name
        ExtensionCase{"c:\\data\\rec.tsv.", ".", std::nullopt},
        ExtensionCase{"c:\\data\\rec.tsv ", ".tsv ", std::nullopt},  // no trimming
        ExtensionCase{"c:\\data\\rec.ts", ".ts", std::nullopt},
        ExtensionCase{"c:\\data\\rec.vex", ".vex", std::nullopt}, ExtensionCase{"rec.tsv", ".tsv", Tsv()},
        ExtensionCase{"c:", "", std::nullopt}, ExtensionCase{"", "", std::nullopt}),
    NameFrom<&ExtensionCase::path>());

}  // namespace
}  // namespace vemox::test
