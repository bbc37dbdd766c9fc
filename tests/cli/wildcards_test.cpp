// Wildcards in FILE arguments, expanded by the Windows build itself (a POSIX shell does it elsewhere).

#include "cli/wildcards.h"

#include <gtest/gtest.h>

#include "tests/support/test_files.h"

namespace vemox::test {
namespace {

// The fixture names differ by letter case, a leading underscore, an upper-case extension, another
// extension and the length after x, so each case isolates sorting, case-insensitive matching or
// the single-character ?.
TEST(ExpandWildcards, PatternsBecomeTheirFilesInNameOrderInPlace) {
    TempFolder temp;
    for (const char* name : {"b.tsv", "A.tsv", "c.TSV", "_z.tsv", "notes.txt", "x1.vexo", "x22.vexo"})
        WriteFile(temp / name, "");
    // This folder matches *.tsv by name, yet the first case's expected list leaves it out, so only
    // files are taken.
    std::filesystem::create_directory(temp / "folder.tsv");
    // The native form of the temporary path, so patterns can join it with either separator as a
    // user would type it.
    const std::wstring folder = temp.Path().native();

    struct Case {
        const char* what;
        std::vector<std::wstring> arguments;
        std::vector<std::wstring> expected;
    };
    const std::vector<Case> cases = {
        {"files only, ordinal order ignoring case ('_' after the letters), in place",
         {L"first.tsv", folder + L"\\*.tsv", L"last.vexo"},
         {L"first.tsv", folder + L"\\A.tsv", folder + L"\\b.tsv", folder + L"\\c.TSV", folder + L"\\_z.tsv",
          L"last.vexo"}},
        {"? is one character; the folder part stays as typed, slash and all",
         {folder + L"/x?.vexo"},
         {folder + L"/x1.vexo"}},
        {"no match stays as written", {folder + L"\\none*.tsv"}, {folder + L"\\none*.tsv"}},
        {"a wildcard in the folder part is not expanded", {folder + L"\\fold*\\a.tsv"}, {folder + L"\\fold*\\a.tsv"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both lists become paths so the whole expansion is compared at once, order included.
        const std::vector<std::filesystem::path> arguments(c.arguments.begin(), c.arguments.end());
        const std::vector<std::filesystem::path> expected(c.expected.begin(), c.expected.end());
        EXPECT_EQ(ExpandWildcards(arguments), expected);
    }
}

}  // namespace
}  // namespace vemox::test
