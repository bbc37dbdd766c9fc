#include "app/model/source_selection.h"

#include <gtest/gtest.h>

#include "app/tests/fake_dialog.h"
#include "tests/support/test_files.h"

namespace vemox::test {
namespace {

using Paths = std::vector<std::filesystem::path>;

Paths PathsFromUtf8(const std::vector<const char*>& texts) {
    Paths paths;
    for (const char* text : texts) paths.push_back(PathFromUtf8(text));
    return paths;
}

struct SelectionCase {
    std::vector<const char*> selected;
    const char* sourceField;
};

class ConfirmedSelectionTest : public ::testing::TestWithParam<SelectionCase> {};

// Whether from the file dialog or a drop: the list takes the paths as given (letter case included, so
// a name in capitals still names its file on a case-sensitive file system), the field shows the one
// path or the note for several, and the ready label goes.
TEST_P(ConfirmedSelectionTest, ReplacesListAndFieldAndHidesReadyLabel) {
    FakeDialog dialog;
    dialog.visible[IDC_CONVERSION_READY] = true;
    Paths sourcePaths = PathsFromUtf8({"C:\\old\\earlier.tsv", "C:\\old\\other.vexo"});
    const Paths selected = PathsFromUtf8(GetParam().selected);

    EXPECT_TRUE(ConfirmSourceSelection(selected, sourcePaths, dialog));

    EXPECT_EQ(sourcePaths, selected);
    EXPECT_EQ(dialog.Text(IDC_SOURCE_PATH), GetParam().sourceField);
    EXPECT_FALSE(dialog.visible[IDC_CONVERSION_READY]);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ConfirmedSelectionTest,
    ::testing::Values(SelectionCase{{"C:\\Data\\Übung\\REC 1.TSV"}, "C:\\Data\\Übung\\REC 1.TSV"},
                      SelectionCase{{"/home/eva/Trials/P01.vexo"}, "/home/eva/Trials/P01.vexo"},
                      SelectionCase{{"C:\\a\\B.tsv", "C:\\a\\a.vexo"}, "Multiple files selected..."},
                      SelectionCase{{"C:\\a\\3.tsv", "C:\\a\\1.tsv", "C:\\a\\2.TSV"}, "Multiple files selected..."}));

TEST(SourceSelectionTest, CancelledSelectionChangesNothing) {
    FakeDialog dialog;
    Paths sourcePaths;
    ASSERT_TRUE(ConfirmSourceSelection(PathsFromUtf8({"C:\\a\\x.tsv", "C:\\a\\y.tsv"}), sourcePaths, dialog));
    dialog.visible[IDC_CONVERSION_READY] = true;  // as after a Convert that ran through

    EXPECT_FALSE(ConfirmSourceSelection({}, sourcePaths, dialog));

    EXPECT_EQ(sourcePaths, PathsFromUtf8({"C:\\a\\x.tsv", "C:\\a\\y.tsv"}));
    EXPECT_EQ(dialog.Text(IDC_SOURCE_PATH), "Multiple files selected...");
    EXPECT_TRUE(dialog.visible[IDC_CONVERSION_READY]);
}

}  // namespace
}  // namespace vemox::test
