// ".vexo" files through the batch driver with the real converters, as a front end runs them; and a
// failing disk, which must not pass for success.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "batch/batch_driver.h"
#include "batch/control_ids.h"
#include "sectioned/vexo_converter.h"
#include "tests/sectioned/vexo_test_files.h"
#include "tests/support/fake_platform.h"
#include "tests/support/test_files.h"

#ifndef _WIN32
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#endif

namespace {

using testing_support::FakePlatform;
using testing_support::ListFolder;
using testing_support::TempFolder;

class BatchLog : public ConversionObserver {
public:
    void OnFailureDetail(std::uint64_t line, std::string_view reason) override {
        details.push_back(std::to_string(line) + ": " + std::string(reason));
    }
    void OnFileFinished(std::size_t index, ConversionResult result) override {
        finished.push_back(std::to_string(index) + ": " + std::string(ConversionResultName(result)));
    }
    std::vector<std::string> details;
    std::vector<std::string> finished;
};

TEST(VexoBatch, ConvertsThroughTheDriverAndStopsAtMalformedContent) {
    TempFolder folder;
    const auto output = folder / "out";
    std::filesystem::create_directory(output);
    const std::string good = vexo_test::ExportWithEvents({"3000\t500\tAOI\tVisit\tLogo\tShelf.jpg\t\t"});
    testing_support::WriteFile(folder / "a.vexo", good);
    testing_support::WriteFile(folder / "b.VEXO", good);
    testing_support::WriteFile(folder / "c.vexo", std::string(vexo_test::kHeader) + "\nnot a tag\n");
    testing_support::WriteFile(folder / "d.vexo", good);

    FakePlatform platform;
    platform.fields[IDC_SOURCE_PATH] = (folder / "a.vexo").native();
    platform.fields[IDC_DESTINATION_FOLDER] = output.native();
    BatchLog log;
    BatchDriver driver(platform, StandardConverters(), log);
    const auto outcome =
        driver.RunConvertCommand({folder / "a.vexo", folder / "b.VEXO", folder / "c.vexo", folder / "d.vexo"});

    EXPECT_EQ(outcome, ConvertCommandOutcome::Stopped);
    EXPECT_EQ(platform.shown, std::vector<std::string>{"info: The input file contains malformed content."});
    EXPECT_EQ(log.finished, (std::vector<std::string>{"0: Converted", "1: Converted", "2: MalformedContent"}));
    EXPECT_EQ(log.details, std::vector<std::string>{"4: line 4 is neither blank nor a section tag (found \"not a tag\")"});
    EXPECT_EQ(ListFolder(output), (std::vector<std::string>{"Zelvan-Shelf test 04-03-2021 P01(1).txt",
                                                            "Zelvan-Shelf test 04-03-2021 P01.txt"}));
    EXPECT_EQ(testing_support::ReadFile(output / "Zelvan-Shelf test 04-03-2021 P01.txt"),
              vexo_test::OpeningLines() + "3000\tLogo - Visit\tStart\tShelf.jpg\t\t\r\n"
                                          "3500\tLogo - Visit\tStop\tShelf.jpg\t\t\r\n");
}

TEST(VexoBatch, MissingSourceOrDestination) {
    TempFolder folder;
    testing_support::WriteFile(folder / "a.vexo", vexo_test::ExportWithEvents({}));
    BatchLog log;
    CDorviVexoConverter missingSource(log);
    EXPECT_EQ(missingSource.Convert(folder / "none.vexo", folder.Path()), ConversionResult::CannotOpen);
    CDorviVexoConverter folderAsSource(log);
    EXPECT_EQ(folderAsSource.Convert(folder.Path(), folder.Path()), ConversionResult::CannotOpen);
    CDorviVexoConverter missingDestination(log);
    EXPECT_EQ(missingDestination.Convert(folder / "a.vexo", folder / "missing"), ConversionResult::CannotCreateTarget);
    ASSERT_EQ(log.details.size(), 3u);
    EXPECT_EQ(log.details[0].substr(0, 25), "0: cannot open the file: ");
    EXPECT_EQ(ListFolder(folder.Path()), std::vector<std::string>{"a.vexo"});
}

// Cuts the source short as soon as the converter has read its first block.
class Truncator : public ConversionObserver {
public:
    explicit Truncator(std::filesystem::path source) : m_source(std::move(source)) {}
    void OnProgress(std::uint64_t, std::uint64_t) override {
        if (!truncated) std::filesystem::resize_file(m_source, 100, error);
        truncated = true;
    }
    void OnFailureDetail(std::uint64_t, std::string_view reason) override { detail = reason; }
    bool truncated = false;
    std::error_code error;
    std::string detail;

private:
    std::filesystem::path m_source;
};

TEST(VexoBatch, ASourceCutShortWhileReadIsNotConverted) {
    TempFolder folder;
    std::vector<std::string> rows(300'000, "1.5\t2.5\t3.5\t4.5");
    testing_support::WriteFile(folder / "a.vexo", vexo_test::ExportWithEvents({}) +
                                                      vexo_test::InfoTable("Data", "A\tB\tC\tD") +
                                                      vexo_test::RowSection("Data", "A\tB\tC\tD", rows));
    Truncator truncator(folder / "a.vexo");
    CDorviVexoConverter converter(truncator);
    const ConversionResult result = converter.Convert(folder / "a.vexo", folder.Path());
    if (truncator.error) GTEST_SKIP() << "the file system cannot shrink an open file: " << truncator.error.message();
    EXPECT_EQ(result, ConversionResult::CannotOpen);
    EXPECT_EQ(truncator.detail,
              "the file could not be read to its end: the file became shorter while it was being read");
    EXPECT_EQ(ListFolder(folder.Path()), std::vector<std::string>{"a.vexo"});
}

#ifndef _WIN32
TEST(VexoBatch, AFailedWriteIsReportedAsCannotCreateTarget) {
    TempFolder folder;
    std::vector<std::string> rows;
    for (int i = 0; i < 200; ++i) rows.push_back(std::to_string(i * 10) + "\t5\tAOI\tVisit\tLogo\tShelf.jpg\t\t");
    testing_support::WriteFile(folder / "a.vexo", vexo_test::ExportWithEvents(rows));
    const auto output = folder / "out";
    std::filesystem::create_directory(output);

    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        // The output may grow to 1000 bytes only; writing beyond fails instead of killing the process.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{1000, 1000};
        setrlimit(RLIMIT_FSIZE, &limit);
        CDorviVexoConverter converter;
        _exit(static_cast<int>(converter.Convert(folder / "a.vexo", output)));
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), static_cast<int>(ConversionResult::CannotCreateTarget));
    const std::string written = testing_support::ReadFile(output / "Zelvan-Shelf test 04-03-2021 P01.txt");
    EXPECT_LE(written.size(), 1000u);
    EXPECT_EQ(written.substr(0, vexo_test::OpeningLines().size()), vexo_test::OpeningLines());
}
#endif

}  // namespace
