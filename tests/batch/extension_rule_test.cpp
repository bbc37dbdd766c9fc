/*
 * Checks ExtensionOf and SourceKindOf over a table of Windows-style paths. The extension comes
 * from the final name only, and the kind is Tsv or Vexo only when the extension is exactly .tsv or
 * .vexo, ignoring letter case. NameFrom names each case after its path.
 */
#include "batch/extension_rule.h"

#include <gtest/gtest.h>

#include "batch/messages.h"
#include "tests/support/test_names.h"

namespace {

struct ExtensionCase {
    const char* path;
    const char* extension;
    SourceKind kind;
};
// Prints the quoted path in gtest failure output.
void PrintTo(const ExtensionCase& c, std::ostream* os) { *os << '"' << c.path << '"'; }

class ExtensionRuleTest : public ::testing::TestWithParam<ExtensionCase> {};

TEST_P(ExtensionRuleTest, TakesTheExtensionByWindowsPathRules) {
    const ExtensionCase& c = GetParam();
    EXPECT_EQ(ExtensionOf(ToNativeText(c.path)), ToNativeText(c.extension)) << c.path;
    EXPECT_EQ(SourceKindOf(ToNativeText(c.path)), c.kind) << c.path;
}

// In these cases a colon cuts the name. For rec.tsv:stream and rec.tsv::$DATA, .tsv remains, while
// rec:stream.tsv has no extension. A drive prefix such as c: is not part of the name. A name that
// is only a leading dot, or is . or .., has no extension. A trailing dot gives "." and Unknown,
// and a trailing separator leaves an empty final name.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExtensionRuleTest,
    ::testing::Values(
        ExtensionCase{"c:\\data\\rec.tsv", ".tsv", SourceKind::Tsv},
        ExtensionCase{"/data/rec.vexo", ".vexo", SourceKind::Vexo},
        ExtensionCase{"c:\\data\\rec.part.tsv", ".tsv", SourceKind::Tsv},
        ExtensionCase{"c:\\data\\REC.TSV", ".TSV", SourceKind::Tsv},      // only the extension is lower-cased
        ExtensionCase{"c:\\data\\Rec.VeXo", ".VeXo", SourceKind::Vexo},
        ExtensionCase{"c:\\data\\.tsv", "", SourceKind::Unknown},         // only dot is the first character
        ExtensionCase{"c:\\data\\..tsv", ".tsv", SourceKind::Tsv},
        ExtensionCase{"c:\\data.tsv\\rec", "", SourceKind::Unknown},     // the folder's dot does not count
        ExtensionCase{"/data.tsv/rec", "", SourceKind::Unknown},
        ExtensionCase{"c:\\data\\rec.tsv:stream", ".tsv", SourceKind::Tsv},
        ExtensionCase{"c:\\data\\rec:stream.tsv", "", SourceKind::Unknown},
        ExtensionCase{"c:rec.tsv", ".tsv", SourceKind::Tsv},              // drive prefix, no separator
        ExtensionCase{"c:\\data\\.", "", SourceKind::Unknown},
        ExtensionCase{"c:\\data\\..", "", SourceKind::Unknown},
        ExtensionCase{"c:\\data\\rec.", ".", SourceKind::Unknown},
        ExtensionCase{"c:\\data\\rec", "", SourceKind::Unknown},
        ExtensionCase{"c:\\data\\rec.txt", ".txt", SourceKind::Unknown},
        ExtensionCase{"c:\\data\\rec.tsvx", ".tsvx", SourceKind::Unknown},
        ExtensionCase{"c:\\data\\rec.tsv::$DATA", ".tsv", SourceKind::Tsv},
        ExtensionCase{"c:\\data\\.rec.tsv", ".tsv", SourceKind::Tsv},
        ExtensionCase{"c:/data\\mixed/rec.vexo", ".vexo", SourceKind::Vexo},
        ExtensionCase{"c:\\data\\rec.tsv\\", "", SourceKind::Unknown},  // a folder path: empty final name
        ExtensionCase{"c:\\data\\rec.tsv.", ".", SourceKind::Unknown},
        ExtensionCase{"c:\\data\\rec.tsv ", ".tsv ", SourceKind::Unknown},   // no trimming
        ExtensionCase{"c:\\data\\rec.ts", ".ts", SourceKind::Unknown},
        ExtensionCase{"c:\\data\\rec.vex", ".vex", SourceKind::Unknown},
        ExtensionCase{"rec.tsv", ".tsv", SourceKind::Tsv},
        ExtensionCase{"c:", "", SourceKind::Unknown},
        ExtensionCase{"", "", SourceKind::Unknown}),
    testing_support::NameFrom<&ExtensionCase::path>());

}  // namespace
