// A folder destination removes only what it created and what is still in its place.

#include "vemox/folder_destination.h"

#include <gtest/gtest.h>

#include "tests/support/test_files.h"

namespace vemox::test {
namespace {

TEST(FolderDestinationTest, RemovesOnlyItsOwnFileStillInPlace) {
    TempFolder folder;
    FolderDestination destination(folder.Path());
    for (const char* name : {"mine.txt", "replaced.txt"}) {
        Destination::Creation creation = destination.Create(name);
        ASSERT_EQ(creation.status, CreateStatus::Created);
        ASSERT_TRUE(creation.file->Write("observations"));
        ASSERT_TRUE(creation.file->Close());
    }
    // Another program renames its own file into the place of one of ours.
    WriteFile(folder / "theirs.txt", "someone else's");
    std::filesystem::rename(folder / "theirs.txt", folder / "replaced.txt");
    WriteFile(folder / "never ours.txt", "x");

    EXPECT_TRUE(destination.Remove("mine.txt"));
    EXPECT_FALSE(destination.Remove("replaced.txt"));
    EXPECT_FALSE(destination.Remove("never ours.txt"));
    EXPECT_FALSE(destination.Remove("mine.txt"));  // once only
    EXPECT_EQ(ListFolder(folder.Path()), (std::vector<std::string>{"never ours.txt", "replaced.txt"}));
    EXPECT_EQ(ReadFile(folder / "replaced.txt"), "someone else's");
}

}  // namespace
}  // namespace vemox::test
