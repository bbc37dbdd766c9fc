#include "batch/batch_driver.h"

#include <gtest/gtest.h>

#include <climits>
#include <deque>
#include <cstdint>
#include <functional>
#include <map>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "batch/control_ids.h"
#include "platform/path_text.h"
#include "tests/support/fake_platform.h"
#include "tests/support/recording_observer.h"
#include "tests/support/test_files.h"
#include "tests/support/test_names.h"

namespace {

using testing_support::FakePlatform;
using testing_support::PathFromUtf8;
using testing_support::RecordingObserver;

// What the stand-in converters do and what they saw. One per test; the converters reach it through
// g_script because the driver constructs them itself.
struct StandInScript {
    std::map<std::string, ConversionResult> results;  // by source path; Converted when absent
    std::vector<std::string> log;                     // "new tsv#1", "convert tsv#1 <src> -> <dest>", "delete tsv#1"
    std::vector<std::string> converted;               // the sources handed to Convert, in order
    int instances = 0;
    std::function<void(const std::filesystem::path&, ConversionObserver&)> during;  // runs inside Convert
};
StandInScript* g_script = nullptr;

struct VexoKind { static constexpr const char* name = "vexo"; };
struct TsvKind { static constexpr const char* name = "tsv"; };

// Follows the converter entry contract: constructed with an observer, Convert(source, destination).
template <class Kind>
class StandInConverter {
public:
    explicit StandInConverter(ConversionObserver& observer)
        : m_observer(observer), m_id(std::string(Kind::name) + "#" + std::to_string(++g_script->instances)) {
        g_script->log.push_back("new " + m_id);
    }
    ~StandInConverter() { g_script->log.push_back("delete " + m_id); }
    StandInConverter(const StandInConverter&) = delete;
    StandInConverter& operator=(const StandInConverter&) = delete;

    ConversionResult Convert(const std::filesystem::path& source, const std::filesystem::path& destination) {
        if (++m_calls > 1) g_script->log.push_back("reused " + m_id);
        const std::string sourceText = PathToUtf8(source);
        g_script->log.push_back("convert " + m_id + " " + sourceText + " -> " + PathToUtf8(destination));
        g_script->converted.push_back(sourceText);
        if (g_script->during) g_script->during(source, m_observer);
        const auto found = g_script->results.find(sourceText);
        return found == g_script->results.end() ? ConversionResult::Converted : found->second;
    }

private:
    ConversionObserver& m_observer;
    std::string m_id;
    int m_calls = 0;
};

ConverterTable StandInConverters() {
    return ConverterTable{
        .vexo = &ConvertWithFreshConverter<StandInConverter<VexoKind>>,
        .tsv = &ConvertWithFreshConverter<StandInConverter<TsvKind>>,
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
    BatchDriverTest() {
        g_script = &script;
        fake.fields[IDC_SOURCE_PATH] = PathFromUtf8("selected").native();
        fake.fields[IDC_DESTINATION_FOLDER] = PathFromUtf8("D:\\Out").native();
    }
    ~BatchDriverTest() override { g_script = nullptr; }

    StandInScript script;
    FakePlatform fake;
    RecordingObserver observer;
    BatchDriver driver{fake, StandInConverters(), observer};
};

// ---- The message and continue/stop table ----------------------------------------------------------

struct CodeCase {
    std::int32_t code;
    const char* single;  // information text with one file; nullptr: no message
    const char* suffix;  // question suffix with several files; nullptr: the single text, and stop
};
void PrintTo(const CodeCase& c, std::ostream* os) { *os << "code " << c.code; }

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
    {9, kTargetText, nullptr},
    {INT32_MIN, kTargetText, nullptr},
    {INT32_MAX, kTargetText, nullptr},
};

class CodeTableTest : public BatchDriverTest, public ::testing::WithParamInterface<CodeCase> {
protected:
    ConversionResult Result() const { return static_cast<ConversionResult>(GetParam().code); }
};

TEST_P(CodeTableTest, OneFile) {
    const CodeCase& c = GetParam();
    script.results["D:\\In\\rec.tsv"] = Result();
    fake.answers = {true};  // never asked with one file

    const bool ranThrough = driver.ConvertSelectedFiles(Paths({"D:\\In\\rec.tsv"}));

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
        script = {};
        fake.shown.clear();
        script.results[second] = Result();
        fake.answers = {yes};

        const bool ranThrough = driver.ConvertSelectedFiles(Paths({"D:\\In\\a.tsv", second, "D:\\In\\c.vexo"}));

        std::vector<std::string> expectedShown;
        std::vector<std::string> expectedConverted = {"D:\\In\\a.tsv", second};
        bool expectedRanThrough = false;
        if (c.single == nullptr) {
            expectedRanThrough = true;
        } else if (c.suffix != nullptr) {
            expectedShown.push_back(std::string("ask: The file ") + second + c.suffix);
            expectedRanThrough = yes;
        } else {
            expectedShown.push_back(std::string("info: ") + c.single);
        }
        if (expectedRanThrough) expectedConverted.push_back("D:\\In\\c.vexo");

        EXPECT_EQ(ranThrough, expectedRanThrough);
        EXPECT_EQ(fake.shown, expectedShown);
        EXPECT_EQ(script.converted, expectedConverted);
    }
}

// The question depends on the size of the whole list, not on the files still to come.
TEST_P(CodeTableTest, LastFileOfSeveralStillAsks) {
    const CodeCase& c = GetParam();
    script.results["b.tsv"] = Result();
    fake.answers = {true};

    const bool ranThrough = driver.ConvertSelectedFiles(Paths({"a.tsv", "b.tsv"}));

    std::vector<std::string> expected;
    if (c.suffix) expected.push_back(std::string("ask: The file b.tsv") + c.suffix);
    else if (c.single) expected.push_back(std::string("info: ") + c.single);
    EXPECT_EQ(fake.shown, expected);
    EXPECT_EQ(ranThrough, c.single == nullptr || c.suffix != nullptr);
}

INSTANTIATE_TEST_SUITE_P(EveryCode, CodeTableTest, ::testing::ValuesIn(kCodeCases),
                         [](const ::testing::TestParamInfo<CodeCase>& info) {
                             const std::int32_t code = info.param.code;
                             return code < 0 ? "Minus" + std::to_string(-static_cast<std::int64_t>(code))
                                             : "Code" + std::to_string(code);
                         });

TEST_F(BatchDriverTest, EveryFailureAnsweredYesRunsThrough) {
    script.results["a.tsv"] = ConversionResult::CannotOpen;
    script.results["c.vexo"] = ConversionResult::InvalidHeader;
    fake.answers = {true, true};

    EXPECT_TRUE(driver.ConvertSelectedFiles(Paths({"a.tsv", "b.tsv", "c.vexo"})));
    EXPECT_EQ(fake.shown.size(), 2u);
    EXPECT_EQ(script.converted, (std::vector<std::string>{"a.tsv", "b.tsv", "c.vexo"}));
}

// ---- Dispatch ------------------------------------------------------------------------------------

TEST_F(BatchDriverTest, UnknownExtensionMidListStopsBeforeLaterFiles) {
    const bool ranThrough = driver.ConvertSelectedFiles(Paths({"in/a.tsv", "in/b.txt", "in/c.tsv"}));

    EXPECT_FALSE(ranThrough);
    EXPECT_EQ(script.converted, std::vector<std::string>{"in/a.tsv"});
    EXPECT_EQ(fake.shown, std::vector<std::string>{"info: Unknown file extension."});
    EXPECT_EQ(observer.events, (std::vector<std::string>{"started 0/3 in/a.tsv", "finished 0 0", "unknown 1 in/b.txt"}));
}

TEST_F(BatchDriverTest, UnknownExtensionOfOneFile) {
    EXPECT_FALSE(driver.ConvertSelectedFiles(Paths({"rec.tsv.bak"})));
    EXPECT_TRUE(script.converted.empty());
    EXPECT_EQ(fake.shown, std::vector<std::string>{"info: Unknown file extension."});
}

// Each file gets a converter of its kind, constructed for it and destroyed before the next one, and the
// destination field is read again just before each file.
TEST_F(BatchDriverTest, OneFreshConverterPerFileAndTheDestinationReadEachTime) {
    int changes = 0;
    script.during = [&](const std::filesystem::path&, ConversionObserver&) {
        fake.fields[IDC_DESTINATION_FOLDER] = PathFromUtf8("D:\\Out" + std::to_string(++changes)).native();
    };

    EXPECT_TRUE(driver.ConvertSelectedFiles(Paths({"a.tsv", "b.VEXO", "c.tsv"})));

    EXPECT_EQ(script.log, (std::vector<std::string>{
                              "new tsv#1", "convert tsv#1 a.tsv -> D:\\Out", "delete tsv#1",
                              "new vexo#2", "convert vexo#2 b.VEXO -> D:\\Out1", "delete vexo#2",
                              "new tsv#3", "convert tsv#3 c.tsv -> D:\\Out2", "delete tsv#3"}));
}

TEST_F(BatchDriverTest, ObserverSeesFilesOutputsDetailsAndResults) {
    script.results["b.vexo"] = ConversionResult::InvalidHeader;
    script.during = [](const std::filesystem::path& source, ConversionObserver& reporter) {
        reporter.OnProgress(5, 10);
        if (source == PathFromUtf8("b.vexo")) reporter.OnFailureDetail(1, "no header tag");
        else reporter.OnOutputCreated(PathFromUtf8("out/" + PathToUtf8(source) + ".txt"));
    };
    fake.answers = {true};

    EXPECT_TRUE(driver.ConvertSelectedFiles(Paths({"a.tsv", "b.vexo", "c.tsv"})));

    EXPECT_EQ(observer.events,
              (std::vector<std::string>{"started 0/3 a.tsv", "progress 5/10", "output out/a.tsv.txt", "finished 0 0",
                                        "started 1/3 b.vexo", "progress 5/10", "detail 1: no header tag",
                                        "finished 1 4", "started 2/3 c.tsv", "progress 5/10", "output out/c.tsv.txt",
                                        "finished 2 0"}));
}

// A converter that throws anyway must not take the front end down: the exception becomes a code.
struct ThrowingConverter {
    explicit ThrowingConverter(ConversionObserver&) {}
    ConversionResult Convert(const std::filesystem::path& source, const std::filesystem::path&) {
        if (source == "oom") throw std::bad_alloc();
        throw std::runtime_error("number out of range");
    }
};

TEST(ConvertWithFreshConverterTest, ExceptionsBecomeMalformedContentWithADetail) {
    RecordingObserver observer;
    EXPECT_EQ(ConvertWithFreshConverter<ThrowingConverter>("x", "d", observer), ConversionResult::MalformedContent);
    EXPECT_EQ(ConvertWithFreshConverter<ThrowingConverter>("oom", "d", observer), ConversionResult::MalformedContent);
    EXPECT_EQ(observer.events, (std::vector<std::string>{"detail 0: number out of range",
                                                         "detail 0: not enough memory to convert this file"}));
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
    };
    std::int32_t value = 0;
    for (const auto& [result, name] : names) {
        EXPECT_EQ(ToCode(result), value++);
        EXPECT_EQ(ConversionResultName(result), name);
    }
    EXPECT_EQ(ConversionResultName(static_cast<ConversionResult>(-1)), "Unknown");
}

// ---- The Convert command --------------------------------------------------------------------------

struct CommandCase {
    const char* name;
    const char* sourceField;
    std::vector<const char*> paths;
    const char* destinationField;
    std::map<std::string, ConversionResult> results;
    std::deque<bool> answers;
    ConvertCommandOutcome outcome;
    std::vector<std::string> shown;
    std::vector<std::string> converted;
};
void PrintTo(const CommandCase& c, std::ostream* os) { *os << c.name; }

const std::string kAskC = "ask: The file c.tsv was not converted. The file does not contain a valid header. Continue converting files?";

const CommandCase kCommandCases[] = {
    {"NoSourceText", "", {"a.tsv"}, "D:\\Out", {}, {}, ConvertCommandOutcome::NoSource,
     {"info: Please select a file to convert."}, {}},
    {"NoSourceList", "a.tsv", {}, "D:\\Out", {}, {}, ConvertCommandOutcome::NoSource,
     {"info: Please select a file to convert."}, {}},
    {"SourceTestComesFirst", "", {}, "", {}, {}, ConvertCommandOutcome::NoSource,
     {"info: Please select a file to convert."}, {}},
    {"NoDestination", "a.tsv", {"a.tsv"}, "", {}, {}, ConvertCommandOutcome::NoDestination,
     {"info: Please select a folder to save converted files."}, {}},
    {"Converted", "a.tsv", {"a.tsv", "b.vexo"}, "D:\\Out", {}, {}, ConvertCommandOutcome::Completed, {},
     {"a.tsv", "b.vexo"}},
    {"FailureAnsweredYes", "a.tsv", {"a.tsv", "c.tsv"}, "D:\\Out", {{"c.tsv", ConversionResult::InvalidHeader}},
     {true}, ConvertCommandOutcome::Completed, {kAskC}, {"a.tsv", "c.tsv"}},
    {"FailureAnsweredNo", "a.tsv", {"c.tsv", "a.tsv"}, "D:\\Out", {{"c.tsv", ConversionResult::InvalidHeader}},
     {false}, ConvertCommandOutcome::Stopped, {kAskC}, {"c.tsv"}},
    {"StoppingCode", "a.tsv", {"a.tsv"}, "D:\\Out", {{"a.tsv", ConversionResult::CannotCreateTarget}}, {},
     ConvertCommandOutcome::Stopped, {std::string("info: ") + kTargetText}, {"a.tsv"}},
    {"UnknownExtension", "a.txt", {"a.txt"}, "D:\\Out", {}, {}, ConvertCommandOutcome::Stopped,
     {"info: Unknown file extension."}, {}},
};

class ConvertCommandTest : public BatchDriverTest, public ::testing::WithParamInterface<CommandCase> {};

TEST_P(ConvertCommandTest, ChecksRunsAndShowsTheReadyLabel) {
    const CommandCase& c = GetParam();
    fake.fields[IDC_SOURCE_PATH] = PathFromUtf8(c.sourceField).native();
    fake.fields[IDC_DESTINATION_FOLDER] = PathFromUtf8(c.destinationField).native();
    fake.visible[IDC_CONVERSION_READY] = true;  // left shown by an earlier command
    fake.answers = c.answers;
    script.results = c.results;
    std::vector<std::string> duringConversion;
    script.during = [&](const std::filesystem::path&, ConversionObserver&) {
        duringConversion.push_back("cursor " + std::to_string(fake.waitCursorDepth) + " label " +
                                   std::to_string(fake.visible[IDC_CONVERSION_READY]));
    };
    std::vector<std::filesystem::path> paths;
    for (const char* p : c.paths) paths.push_back(PathFromUtf8(p));

    const ConvertCommandOutcome outcome = driver.RunConvertCommand(paths);

    const bool completed = c.outcome == ConvertCommandOutcome::Completed;
    EXPECT_EQ(outcome, c.outcome);
    EXPECT_EQ(fake.shown, c.shown);
    EXPECT_EQ(script.converted, c.converted);
    EXPECT_EQ(fake.visible[IDC_CONVERSION_READY], completed);
    EXPECT_EQ(fake.waitCursorBegins, 1);
    EXPECT_EQ(fake.waitCursorDepth, 0);
    // Every conversion runs under the wait cursor, with the label already hidden.
    EXPECT_EQ(duringConversion, std::vector<std::string>(c.converted.size(), "cursor 1 label 0"));
}

INSTANTIATE_TEST_SUITE_P(Cases, ConvertCommandTest, ::testing::ValuesIn(kCommandCases),
                         testing_support::NameFrom<&CommandCase::name>());

// The same batch can be run again; the label follows the latest command only.
TEST_F(BatchDriverTest, ReadyLabelFollowsTheLatestCommand) {
    const auto paths = Paths({"a.tsv"});
    EXPECT_EQ(driver.RunConvertCommand(paths), ConvertCommandOutcome::Completed);
    EXPECT_TRUE(fake.visible[IDC_CONVERSION_READY]);

    script.results["a.tsv"] = ConversionResult::NotRecognizable;
    EXPECT_EQ(driver.RunConvertCommand(paths), ConvertCommandOutcome::Stopped);
    EXPECT_FALSE(fake.visible[IDC_CONVERSION_READY]);
    EXPECT_EQ(fake.waitCursorBegins, 2);
    EXPECT_EQ(fake.waitCursorDepth, 0);
}

}  // namespace
