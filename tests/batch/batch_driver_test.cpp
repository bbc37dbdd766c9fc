/*
 * Tests BatchDriver. The driver walks a list of source paths and hands each one to a converter
 * chosen by its extension. After a failed file it shows a message, asks whether to continue, or
 * stops. The converter is scripted: StandInScript holds the result and detail to return for each
 * source path, logs every call, and can run code inside a call to report progress, change the
 * destination or cancel. FakePrompts records the shown texts and messages and supplies queued
 * answers, and RecordingObserver turns observer calls into strings. A parameterised table pins,
 * for every result code (out-of-range ones included), which text is shown and whether the batch
 * may go on.
 */
#include "batch/batch_driver.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/text_codec.h"
#include "tests/support/fake_prompts.h"
#include "tests/support/recording_observer.h"
#include "tests/support/test_files.h"

namespace vemox::test {
namespace {

// What the stand-in converters do and what they saw.
struct StandInScript {
    std::map<std::string, ConversionResult> results;  // by source path; Converted when absent
    std::map<std::string, FailureDetail> details;     // by source path, for a failed one
    std::vector<std::string> log;                     // "convert tsv <src> -> <dest>"
    std::vector<std::string> converted;               // the sources handed over, in order
    std::function<void(const std::filesystem::path&, ConversionObserver&)> during;  // runs inside the call
};

// The returned lambda holds script by reference, so script must outlive every call. It logs and
// records the call first, then runs during, and only then picks the outcome, so during sees the
// file while its conversion is in progress.
FileConverter StandIn(StandInScript& script) {
    return [&script](const ExportFormat& format, const std::filesystem::path& source,
                     const std::filesystem::path& destination, ConversionObserver& observer, const CancelToken&) {
        const std::string sourceText = PathToUtf8(source);
        script.log.push_back("convert " + std::string(format.name) + " " + sourceText + " -> " +
                             PathToUtf8(destination));
        script.converted.push_back(sourceText);
        if (script.during) script.during(source, observer);
        // Results and details are looked up by the source's UTF-8 text, so a key must match the
        // path as written, separators and letter case included.
        ConversionOutcome outcome;
        if (const auto found = script.results.find(sourceText); found != script.results.end())
            outcome.result = found->second;
        if (const auto found = script.details.find(sourceText); found != script.details.end())
            outcome.failure = found->second;
        return outcome;
    };
}

std::vector<std::filesystem::path> Paths(std::initializer_list<const char*> utf8) {
    std::vector<std::filesystem::path> paths;
    for (const char* p : utf8) paths.push_back(PathFromUtf8(p));
    return paths;
}

constexpr const char* kTargetText = "The target files cannot be created. Please verify the selected folder.";

class BatchDriverTest : public ::testing::Test {
protected:
    BatchOutcome Convert(const std::vector<std::filesystem::path>& paths) {
        // The destination is passed as a callable that reads the member on each call, which lets a
        // test change destination in the middle of a batch.
        return driver.ConvertSelectedFiles(paths, [this] { return PathFromUtf8(destination); });
    }

    StandInScript script;
    FakePrompts fake;
    RecordingObserver observer;
    CancelToken cancel;
    std::string destination = "D:\\Out";
    // The driver is built from fake, script's converter, observer and cancel. Members are built in
    // declaration order, so those must be declared above it.
    BatchDriver driver{fake, StandIn(script), observer, cancel};
};

// ---- The message and continue/stop table ----------------------------------------------------------

struct CodeCase {
    std::int32_t code;
    const char* single;  // information text with one file; nullptr: no message
    const char* suffix;  // question suffix with several files; nullptr: the single text, and stop
};
// gtest uses this to name a failing parameter by its code instead of dumping its bytes.
void PrintTo(const CodeCase& c, std::ostream* os) { *os << "code " << c.code; }

// Code 0 shows nothing. Codes 1 to 4 ask and can be skipped. Codes 5 to 8 show an information text
// and stop. Codes with no name, here -1, 10 and the int32 limits, fall back to the target-folder
// text and stop. Code 9, Cancelled, is left out because it has its own tests below.
const CodeCase kCodeCases[] = {
    {0, nullptr, nullptr},
    {1, "Vemmox Marvo source file cannot be opened.",
     " was not converted. The file cannot be opened. Continue converting files?"},
    {2, "The file was not converted. The file does not contain any area of interest defined.",
     " was not converted. The file does not contain any area of interest defined. Continue converting files?"},
    {3,
     "The file was not converted. The file does not contain all required columns (RecordingTimestamp, "
     "RecordingName).",
     " was not converted. The file does not contain all required columns (RecordingTimestamp, RecordingName). "
     "Continue converting files?"},
    {4, "The file was not converted. The file does not contain a valid header.",
     " was not converted. The file does not contain a valid header. Continue converting files?"},
    {5, kTargetText, nullptr},
    {6, "The input file is not recognizable.", nullptr},
    {7, "The input file does not contain some required data.", nullptr},
    {8, "The input file contains malformed content.", nullptr},
    {-1, kTargetText, nullptr},
    {10, kTargetText, nullptr},
    {INT32_MIN, kTargetText, nullptr},
    {INT32_MAX, kTargetText, nullptr},
};

class CodeTableTest : public BatchDriverTest, public ::testing::WithParamInterface<CodeCase> {
protected:
    // The raw code is cast to ConversionResult, which is how out-of-range values reach the driver.
    ConversionResult Result() const { return static_cast<ConversionResult>(GetParam().code); }
};

TEST_P(CodeTableTest, OneFile) {
    const CodeCase& c = GetParam();
    script.results["D:\\In\\rec.tsv"] = Result();
    // The queued answer is never used; a count of 1 after the run proves no question was asked.
    fake.answers = {true};  // never asked with one file

    const bool ranThrough = Convert(Paths({"D:\\In\\rec.tsv"})) == BatchOutcome::RanThrough;

    EXPECT_EQ(ranThrough, c.single == nullptr);
    std::vector<std::string> expected;
    if (c.single) expected.push_back(std::string("info: ") + c.single);
    EXPECT_EQ(fake.shown, expected);
    EXPECT_EQ(fake.answers.size(), 1u);
}

// The second of three fails; the paths keep their case and non-ASCII letters as stored.
TEST_P(CodeTableTest, SeveralFilesAnsweredYesAndNo) {
    const CodeCase& c = GetParam();
    const char* second = "D:\\Études\\Rec B.TSV";
    for (const bool yes : {true, false}) {
        SCOPED_TRACE(yes ? "answer Yes" : "answer No");
        // The script and the shown texts are reset on each pass, so both answers start from the
        // same state.
        script = {};
        fake.shown.clear();
        script.results[second] = Result();
        fake.answers = {yes};

        const bool ranThrough = Convert(Paths({"D:\\In\\a.tsv", second, "D:\\In\\c.vexo"})) == BatchOutcome::RanThrough;

        std::vector<std::string> expectedShown;
        std::vector<std::string> expectedConverted = {"D:\\In\\a.tsv", second};
        bool expectedRanThrough = false;
        // There are three outcomes. No failure runs through. An askable code asks with the full
        // path and continues only on Yes. Any other failure shows its information text and stops,
        // whatever the answer.
        if (c.single == nullptr) {
            expectedRanThrough = true;
        } else if (c.suffix != nullptr) {
            expectedShown.push_back(std::string("ask: The file ") + second + c.suffix);
            expectedRanThrough = yes;
        } else {
            expectedShown.push_back(std::string("info: ") + c.single);
        }
        // c.vexo is converted only when the batch runs on past the failed second file.
        if (expectedRanThrough) expectedConverted.push_back("D:\\In\\c.vexo");

        EXPECT_EQ(ranThrough, expectedRanThrough);
        EXPECT_EQ(fake.shown, expectedShown);
        EXPECT_EQ(script.converted, expectedConverted);
    }
}

// The question depends on the size of the whole list, not on the files still to come.
TEST_P(CodeTableTest, LastFileOfSeveralStillAsks) {
    const CodeCase& c = GetParam();
    // b.tsv is the last of two files, so nothing follows it, yet with two files the askable codes
    // still ask.
    script.results["b.tsv"] = Result();
    fake.answers = {true};

    const bool ranThrough = Convert(Paths({"a.tsv", "b.tsv"})) == BatchOutcome::RanThrough;

    std::vector<std::string> expected;
    if (c.suffix) expected.push_back(std::string("ask: The file b.tsv") + c.suffix);
    else if (c.single) expected.push_back(std::string("info: ") + c.single);
    EXPECT_EQ(fake.shown, expected);
    // With the answer Yes, an askable failure still counts as running through.
    EXPECT_EQ(ranThrough, c.single == nullptr || c.suffix != nullptr);
}

INSTANTIATE_TEST_SUITE_P(EveryCode, CodeTableTest, ::testing::ValuesIn(kCodeCases),
                         [](const ::testing::TestParamInfo<CodeCase>& info) {
                             const std::int32_t code = info.param.code;
                             // Test names allow only letters, digits and underscores, so a
                             // negative code becomes Minus plus its magnitude. The code is widened
                             // to 64 bits first because negating INT32_MIN overflows int32;
                             // widened, it gives Minus2147483648.
                             return code < 0 ? "Minus" + std::to_string(-static_cast<std::int64_t>(code))
                                             : "Code" + std::to_string(code);
                         });

TEST_F(BatchDriverTest, EveryFailureAnsweredYesRunsThrough) {
    script.results["a.tsv"] = ConversionResult::CannotOpen;
    script.results["c.vexo"] = ConversionResult::InvalidHeader;
    fake.answers = {true, true};

    // Two failures and two Yes answers: both questions are shown and every file is handed over.
    EXPECT_EQ(Convert(Paths({"a.tsv", "b.tsv", "c.vexo"})), BatchOutcome::RanThrough);
    EXPECT_EQ(fake.shown.size(), 2u);
    EXPECT_EQ(script.converted, (std::vector<std::string>{"a.tsv", "b.tsv", "c.vexo"}));
}

// ---- Dispatch ------------------------------------------------------------------------------------

TEST_F(BatchDriverTest, UnknownExtensionMidListStopsBeforeLaterFiles) {
    // in/b.txt stops the batch before in/c.tsv. For a.tsv the observer gets started and finished,
    // but for b.txt it gets only an unknown event with index 1.
    EXPECT_EQ(Convert(Paths({"in/a.tsv", "in/b.txt", "in/c.tsv"})), BatchOutcome::Stopped);
    EXPECT_EQ(script.converted, std::vector<std::string>{"in/a.tsv"});
    EXPECT_EQ(fake.shown, std::vector<std::string>{"info: Unknown file extension."});
    EXPECT_EQ(observer.events,
              (std::vector<std::string>{"started 0/3 in/a.tsv", "finished 0 0", "unknown 1 in/b.txt"}));
}

TEST_F(BatchDriverTest, UnknownExtensionOfOneFile) {
    // Only the last extension, .bak, decides, so rec.tsv.bak is unknown and no converter runs.
    EXPECT_EQ(Convert(Paths({"rec.tsv.bak"})), BatchOutcome::Stopped);
    EXPECT_TRUE(script.converted.empty());
    EXPECT_EQ(fake.shown, std::vector<std::string>{"info: Unknown file extension."});
}

// Each file goes to the converter of its format, and the destination is read again just before each file.
TEST_F(BatchDriverTest, EachFileToItsFormatAndTheDestinationReadEachTime) {
    // during runs inside each conversion, so a change made while one file converts shows up for
    // the next: a.tsv goes to D:\Out, b.VEXO to D:\Out1 and c.tsv to D:\Out2. b.VEXO also reaches
    // the vexo converter, so extensions match regardless of case.
    int changes = 0;
    script.during = [&](const std::filesystem::path&, ConversionObserver&) {
        destination = "D:\\Out" + std::to_string(++changes);
    };

    EXPECT_EQ(Convert(Paths({"a.tsv", "b.VEXO", "c.tsv"})), BatchOutcome::RanThrough);

    EXPECT_EQ(script.log, (std::vector<std::string>{"convert tsv a.tsv -> D:\\Out", "convert vexo b.VEXO -> D:\\Out1",
                                                    "convert tsv c.tsv -> D:\\Out2"}));
}

TEST_F(BatchDriverTest, ObserverSeesFilesOutputsDetailsAndResults) {
    script.results["b.vexo"] = ConversionResult::InvalidHeader;
    script.details["b.vexo"] = FailureDetail{1, "no header tag"};
    script.during = [](const std::filesystem::path& source, ConversionObserver& reporter) {
        reporter.OnProgress(5, 10);
        // b.vexo fails and reports no output, so its events carry a detail where the others carry
        // an output line.
        if (source != PathFromUtf8("b.vexo"))
            reporter.OnOutputCreated(PathFromUtf8("out/" + PathToUtf8(source) + ".txt"));
    };
    fake.answers = {true};

    EXPECT_EQ(Convert(Paths({"a.tsv", "b.vexo", "c.tsv"})), BatchOutcome::RanThrough);

    // For each file the order is: started with index/count, progress, output or detail, then
    // finished with the index and the result code. InvalidHeader shows as 4.
    EXPECT_EQ(observer.events, (std::vector<std::string>{"started 0/3 a.tsv", "progress 5/10", "output out/a.tsv.txt",
                                                         "finished 0 0", "started 1/3 b.vexo", "progress 5/10",
                                                         "detail 1: no header tag", "finished 1 4", "started 2/3 c.tsv",
                                                         "progress 5/10", "output out/c.tsv.txt", "finished 2 0"}));
}

// A failed file's message comes with the file and the detail its converter gave, in one piece.
TEST_F(BatchDriverTest, AMessageCarriesItsFileAndDetail) {
    // a.tsv fails with an askable code and is skipped by Yes. b.vexo's MalformedContent then stops
    // the batch without a question, so c.tsv never runs.
    script.results["a.tsv"] = ConversionResult::MissingRequiredColumns;
    script.details["a.tsv"] = FailureDetail{1, "the header lacks \"RecordingTimestamp\""};
    script.results["b.vexo"] = ConversionResult::MalformedContent;
    fake.answers = {true};

    EXPECT_EQ(Convert(Paths({"a.tsv", "b.vexo", "c.tsv"})), BatchOutcome::Stopped);

    ASSERT_EQ(fake.messages.size(), 2u);
    EXPECT_EQ(fake.messages[0].source, PathFromUtf8("a.tsv"));
    EXPECT_EQ(fake.messages[0].detail, (FailureDetail{1, "the header lacks \"RecordingTimestamp\""}));
    EXPECT_EQ(fake.messages[1].source, PathFromUtf8("b.vexo"));
    // No detail was scripted for b.vexo, so its message carries an empty detail.
    EXPECT_FALSE(fake.messages[1].detail);
}

TEST(ConversionResultTest, NamesAndValues) {
    const std::pair<ConversionResult, const char*> names[] = {
        {ConversionResult::Converted, "Converted"},
        {ConversionResult::CannotOpen, "CannotOpen"},
        {ConversionResult::NoAreaOfInterest, "NoAreaOfInterest"},
        {ConversionResult::MissingRequiredColumns, "MissingRequiredColumns"},
        {ConversionResult::InvalidHeader, "InvalidHeader"},
        {ConversionResult::CannotCreateTarget, "CannotCreateTarget"},
        {ConversionResult::NotRecognizable, "NotRecognizable"},
        {ConversionResult::MissingRequiredData, "MissingRequiredData"},
        {ConversionResult::MalformedContent, "MalformedContent"},
        {ConversionResult::Cancelled, "Cancelled"},
    };
    // Codes run from 0 in the order listed, so the list pins each name and its number together;
    // Cancelled is 9.
    std::int32_t value = 0;
    for (const auto& [result, name] : names) {
        EXPECT_EQ(ToCode(result), value++);
        EXPECT_EQ(ConversionResultName(result), name);
    }
    // A value with no name gives "Unknown" instead of failing.
    EXPECT_EQ(ConversionResultName(static_cast<ConversionResult>(-1)), "Unknown");
}

// ---- Cancel ----------------------------------------------------------------------------------------

// A cancelled file ends the batch at once: no message, no question, and nothing after it is touched.
TEST_F(BatchDriverTest, ACancelledFileEndsTheBatchWithoutAWord) {
    script.results["b.tsv"] = ConversionResult::Cancelled;
    // The queued answer stays unused, because a cancelled file is never asked about.
    fake.answers = {true};

    EXPECT_EQ(Convert(Paths({"a.tsv", "b.tsv", "c.tsv"})), BatchOutcome::Cancelled);

    EXPECT_TRUE(fake.shown.empty());
    EXPECT_EQ(script.converted, (std::vector<std::string>{"a.tsv", "b.tsv"}));
    // The observer still gets finished for the cancelled file, with code 9.
    EXPECT_EQ(observer.events.back(), "finished 1 9");
}

// A cancel between two files, or while the question about a failed file is up, ends the batch there.
TEST_F(BatchDriverTest, ACancelBetweenFilesOrDuringTheQuestionEndsTheBatch) {
    script.during = [&](const std::filesystem::path& source, ConversionObserver&) {
        // a.tsv returns Converted, but the cancel raised during its conversion stops the batch
        // before b.tsv.
        if (source == PathFromUtf8("a.tsv")) cancel.Cancel();
    };
    EXPECT_EQ(Convert(Paths({"a.tsv", "b.tsv"})), BatchOutcome::Cancelled);
    EXPECT_EQ(script.converted, std::vector<std::string>{"a.tsv"});

    // The token and the script are reset for the second half. This time a.tsv fails and the cancel
    // is raised while its question is up, and b.tsv is again not converted.
    cancel.Reset();
    script = {};
    script.results["a.tsv"] = ConversionResult::InvalidHeader;
    fake.whileAsking = [&] { cancel.Cancel(); };
    EXPECT_EQ(Convert(Paths({"a.tsv", "b.tsv"})), BatchOutcome::Cancelled);
    EXPECT_EQ(script.converted, std::vector<std::string>{"a.tsv"});
}

}  // namespace
}  // namespace vemox::test
