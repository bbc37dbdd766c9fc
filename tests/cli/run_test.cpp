// The front end from command line to exit status, with stand-in converters and in-memory streams: the
// messages, answers and records that the terminal shows for each way a batch can go.

#include "cli/run.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include <nlohmann/json.hpp>

#include "cli/options.h"
#include "cli/terminal_prompts.h"
#include "platform/text_codec.h"

namespace vemox::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

struct StandIn {
    ConversionResult result = ConversionResult::Converted;
    std::vector<std::string> outputs;  // reported as created in the destination
    std::optional<std::pair<std::uint64_t, std::string>> detail;
    int cancelWith = 0;  // when not 0, cancels the run with this exit status once the outputs are reported
};

// Answers by file name; remembers which files it was given, with which destination, and whether it
// was asked as the check table.
class StandInConverters {
public:
    std::map<std::string, StandIn> byName;
    std::vector<std::string> calls;
    std::vector<std::string> destinations;
    std::vector<bool> checks;
    CancelRequest* cancel = nullptr;

    FileConverter Converter(bool check) {
        return
            [this, check](const ExportFormat&, const std::filesystem::path& source,
                          const std::filesystem::path& destination, ConversionObserver& observer, const CancelToken&) {
                const std::string name = PathToUtf8(source.filename());
                calls.push_back(name);
                destinations.push_back(PathToUtf8(destination));
                checks.push_back(check);
                const StandIn& standIn = byName[name];
                ConversionOutcome outcome{standIn.result, std::nullopt, {}};
                for (const auto& output : standIn.outputs) {
                    observer.OnOutputCreated(destination / output);
                    outcome.outputs.Add(destination / output);
                }
                // A cancelled conversion has removed its files.
                if (standIn.result == ConversionResult::Cancelled) outcome.outputs.Clear();
                if (standIn.detail) outcome.failure = FailureDetail{standIn.detail->first, standIn.detail->second};
                if (standIn.cancelWith != 0) cancel->Cancel(standIn.cancelWith);
                return outcome;
            };
    }
};

// Standard input whose read is broken off by a cancel, as a signal breaks off the read of an answer.
class CancellingInput final : public std::streambuf {
public:
    CancellingInput(CancelRequest*& cancel, int exitStatus) : m_cancel(cancel), m_exitStatus(exitStatus) {}

protected:
    int_type underflow() override {
        m_cancel->Cancel(m_exitStatus);
        return traits_type::eof();
    }

private:
    CancelRequest*& m_cancel;
    int m_exitStatus;
};

class FrontEnd : public ::testing::Test {
protected:
    StandInConverters converters;
    std::istringstream in;
    std::ostringstream out;
    std::ostringstream err;
    bool inputIsTerminal = false;
    std::unique_ptr<CancelRequest> cancel;

    int Run(const std::vector<std::string>& arguments, const std::string& typed = "") {
        in.clear();
        in.str(typed);
        return Run(arguments, in);
    }

    int Run(const std::vector<std::string>& arguments, std::istream& input) {
        cancel = std::make_unique<CancelRequest>();
        converters.cancel = cancel.get();
        ConsoleStreams console{input, out, err, inputIsTerminal, false, 80};
        return RunCommandLine(arguments, FrontEndConverters{converters.Converter(false), converters.Converter(true)},
                              console, *cancel);
    }

    std::vector<nlohmann::json> Records() const {
        std::vector<nlohmann::json> records;
        std::istringstream lines(out.str());
        for (std::string line; std::getline(lines, line);) records.push_back(nlohmann::json::parse(line));
        return records;
    }

    // Three files, the second of which lacks a required column.
    void SecondOfThreeFailsWithCode3() {
        converters.byName["b.tsv"] = {ConversionResult::MissingRequiredColumns,
                                      {},
                                      std::make_pair(1, "the header line has no \"RecordingTimestamp\" column")};
    }
};

constexpr const char* kCode3Question =
    "The file b.tsv was not converted. The file does not contain all required columns (RecordingTimestamp, "
    "RecordingName). Continue converting files?\n"
    "  b.tsv:1: the header line has no \"RecordingTimestamp\" column\n";
constexpr const char* kOneFailed = "2 of 3 files converted; 1 failed\n";

TEST_F(FrontEnd, GoodBatchIsSilentButForTheReadyLine) {
    EXPECT_EQ(Run({"-o", "out", "a.tsv", "b.vexo"}), kExitCompleted);
    EXPECT_THAT(converters.calls, ElementsAre("a.tsv", "b.vexo"));
    EXPECT_THAT(converters.destinations, ElementsAre("out", "out"));
    EXPECT_EQ(err.str(), "Conversion is ready\n");
    EXPECT_EQ(out.str(), "");

    err.str("");
    EXPECT_EQ(Run({"--quiet", "a.tsv"}), kExitCompleted);
    EXPECT_EQ(err.str(), "");
}

// --on-error for a failure that the dialog asks about, and its default: what is asked, answered and run.
struct OnErrorCase {
    const char* what;
    std::vector<std::string> mode;  // the options before the files
    bool inputIsTerminal;
    std::string typed;
    int exitCode;
    std::size_t converted;
    std::string afterQuestion;  // standard error after the question and its detail line
};
void PrintTo(const OnErrorCase& c, std::ostream* os) { *os << c.what; }

class OnErrorTest : public FrontEnd, public ::testing::WithParamInterface<OnErrorCase> {};

TEST_P(OnErrorTest, AnswersTheQuestionAsTheModeSays) {
    const OnErrorCase& c = GetParam();
    SecondOfThreeFailsWithCode3();
    inputIsTerminal = c.inputIsTerminal;
    std::vector<std::string> arguments = c.mode;
    arguments.insert(arguments.end(), {"a.tsv", "b.tsv", "c.tsv"});
    EXPECT_EQ(Run(arguments, c.typed), c.exitCode);
    EXPECT_EQ(converters.calls.size(), c.converted);
    // Standard error is no terminal here, so a typed answer is repeated after the prompt.
    EXPECT_EQ(err.str(), std::string(kCode3Question) + c.afterQuestion);
}

const std::vector<std::string> kAsk = {"--on-error", "ask"};
INSTANTIATE_TEST_SUITE_P(
    Modes, OnErrorTest,
    ::testing::Values(
        OnErrorCase{"Continue",
                    {"--on-error", "continue"},
                    false,
                    "",
                    kExitFailures,
                    3,
                    "Continue? yes (--on-error continue)\nConversion is ready\n" + std::string(kOneFailed)},
        OnErrorCase{"Stop", {"--on-error", "stop"}, false, "", kExitStopped, 2, "Continue? no (--on-error stop)\n"},
        OnErrorCase{"AskY", kAsk, false, "y\n", kExitFailures, 3,
                    "Continue? [y/n] y\nConversion is ready\n" + std::string(kOneFailed)},
        OnErrorCase{"AskYesInCapitals", kAsk, false, "YES\n", kExitFailures, 3,
                    "Continue? [y/n] YES\nConversion is ready\n" + std::string(kOneFailed)},
        OnErrorCase{"AskN", kAsk, false, "n\n", kExitStopped, 2, "Continue? [y/n] n\n"},
        OnErrorCase{"AskEmptyLine", kAsk, false, "\n", kExitStopped, 2, "Continue? [y/n] \n"},
        OnErrorCase{"AskEndOfInput", kAsk, false, "", kExitStopped, 2, "Continue? [y/n] \n"},
        OnErrorCase{"AskAnythingElse", kAsk, false, "yep\n", kExitStopped, 2, "Continue? [y/n] yep\n"},
        OnErrorCase{"DefaultAsksOnATerminal",
                    {},
                    true,
                    "y\n",
                    kExitFailures,
                    3,
                    "Continue? [y/n] y\nConversion is ready\n" + std::string(kOneFailed)},
        OnErrorCase{
            "DefaultStopsWithoutATerminal", {}, false, "y\n", kExitStopped, 2, "Continue? no (--on-error stop)\n"}),
    [](const ::testing::TestParamInfo<OnErrorCase>& info) { return std::string(info.param.what); });

// A failure of a code that always stops the dialog's batch (here 6 and 8) stops it with stop and ask,
// and is reported and gone past with continue; each message is followed by the line of its file.
TEST_F(FrontEnd, ContinueGoesPastEveryFailureAndSaysHowManyFailed) {
    converters.byName["b.vexo"] = {ConversionResult::MalformedContent,
                                   {"Zelvan-P 2024-01-02 R1.txt"},
                                   std::make_pair(12, "event row has 7 fields; the column line names 8")};
    converters.byName["c.tsv"] = {ConversionResult::NotRecognizable, {}, std::make_pair(1, "no header")};
    const std::string malformed =
        "The input file contains malformed content.\n  b.vexo:12: event row has 7 fields; the column line names 8\n";

    EXPECT_EQ(Run({"--on-error", "stop", "a.tsv", "b.vexo", "c.tsv", "d.tsv"}), kExitStopped);
    EXPECT_THAT(converters.calls, ElementsAre("a.tsv", "b.vexo"));
    EXPECT_EQ(err.str(), malformed);

    converters.calls.clear();
    err.str("");
    EXPECT_EQ(Run({"--on-error", "continue", "a.tsv", "b.vexo", "c.tsv", "d.tsv"}), kExitFailures);
    EXPECT_THAT(converters.calls, ElementsAre("a.tsv", "b.vexo", "c.tsv", "d.tsv"));
    EXPECT_EQ(err.str(), malformed +
                             "The input file is not recognizable.\n  c.tsv:1: no header\n"
                             "Conversion is ready\n2 of 4 files converted; 2 failed\n");
}

TEST_F(FrontEnd, SingleFileFailureUsesTheSingleFileTextAndADetailWithoutLine) {
    converters.byName["a.tsv"] = {ConversionResult::CannotOpen, {}, std::make_pair(0, "no such file")};
    EXPECT_EQ(Run({"a.tsv"}), kExitStopped);
    EXPECT_EQ(err.str(), "Vemmox Marvo source file cannot be opened.\n  a.tsv: no such file\n");
}

TEST_F(FrontEnd, JsonRecordsEveryFileDealtWith) {
    converters.byName["a.tsv"] = {ConversionResult::Converted, {"Zelvan-P d R1.txt", "Zelvan-P d R2.txt"}, {}};
    converters.byName["b.vexo"] = {ConversionResult::NoAreaOfInterest, {}, std::make_pair(1, "no AOI column")};
    EXPECT_EQ(Run({"--json", "--on-error", "continue", "-o", "out", "a.tsv", "b.vexo", "notes.txt", "d.tsv"}),
              kExitFailures);
    const auto records = Records();
    ASSERT_EQ(records.size(), 4u) << out.str();
    nlohmann::json converted = {{"source", "a.tsv"}, {"code", 0}, {"result", "Converted"}};
    converted["outputs"] = {PathToUtf8(std::filesystem::path("out") / "Zelvan-P d R1.txt"),
                            PathToUtf8(std::filesystem::path("out") / "Zelvan-P d R2.txt")};
    EXPECT_EQ(records[0], converted);
    EXPECT_EQ(records[1], nlohmann::json::parse(R"({"source":"b.vexo","code":2,"result":"NoAreaOfInterest",)"
                                                R"("outputs":[],"line":1,"detail":"no AOI column"})"));
    EXPECT_EQ(records[2],
              nlohmann::json::parse(R"({"source":"notes.txt","code":null,"result":"UnknownExtension","outputs":[]})"));
    EXPECT_EQ(records[3]["result"], "Converted");
    EXPECT_THAT(err.str(), HasSubstr("Unknown file extension.\n  notes.txt\n"));
    EXPECT_THAT(err.str(), ::testing::EndsWith("Conversion is ready\n2 of 4 files converted; 2 failed\n"));
}

TEST_F(FrontEnd, MissingSelectionsStopBeforeAnyConversion) {
    EXPECT_EQ(Run({"-o", "", "a.tsv"}), kExitStopped);
    EXPECT_EQ(err.str(), "Please select a folder to save converted files.\n");
    err.str("");
    EXPECT_EQ(Run({""}), kExitStopped);
    EXPECT_EQ(err.str(), "Please select a file to convert.\n");
    EXPECT_TRUE(converters.calls.empty());
}

TEST_F(FrontEnd, UsageErrorsAndVersion) {
    EXPECT_EQ(Run({}), kExitUsage);
    EXPECT_THAT(err.str(), HasSubstr("--help"));
    EXPECT_EQ(Run({"--version"}), kExitCompleted);
    EXPECT_EQ(out.str(), VEMOX_VERSION "\n");
    EXPECT_TRUE(converters.calls.empty());
}

// A cancel that stops a file, or comes between two files, ends the batch: the stopped file's record
// has no code and no outputs (the engine removed them), files not started get none, and the exit
// status is the one that the cause asks for.
TEST_F(FrontEnd, CancelEndsTheBatchWithTheStatusOfItsCause) {
    struct Case {
        const char* what;
        int exitStatus;
        bool duringTheFile;
    };
    const Case cases[] = {{"SIGINT during b", kExitInterrupted, true},
                          {"SIGTERM during b", kExitTerminated, true},
                          {"SIGINT after b", kExitInterrupted, false},
                          {"SIGTERM after b", kExitTerminated, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        converters.calls.clear();
        out.str("");
        err.str("");
        converters.byName["a.tsv"] = {ConversionResult::Converted, {"Zelvan-A.txt"}, {}};
        converters.byName["b.tsv"] = {c.duringTheFile ? ConversionResult::Cancelled : ConversionResult::Converted,
                                      {"Zelvan-B.txt"},
                                      {},
                                      c.exitStatus};
        EXPECT_EQ(Run({"--json", "-o", "out", "a.tsv", "b.tsv", "c.tsv"}), c.exitStatus);
        EXPECT_THAT(converters.calls, ElementsAre("a.tsv", "b.tsv"));
        EXPECT_EQ(err.str(), "Conversion cancelled.\n");
        const auto records = Records();
        ASSERT_EQ(records.size(), 2u) << out.str();
        EXPECT_EQ(records[0]["result"], "Converted");
        if (c.duringTheFile) {
            EXPECT_EQ(records[1],
                      nlohmann::json::parse(R"({"source":"b.tsv","code":null,"result":"Cancelled","outputs":[]})"));
        } else {
            EXPECT_EQ(records[1]["result"], "Converted");
        }
    }
}

// A cancel while the question waits for its answer: the read ends, and the batch ends as a cancel. The
// file asked about keeps its one record with its own code.
TEST_F(FrontEnd, CancelWhileTheQuestionWaitsEndsTheBatch) {
    SecondOfThreeFailsWithCode3();
    CancellingInput interrupted(converters.cancel, kExitTerminated);
    std::istream input(&interrupted);
    EXPECT_EQ(Run({"--json", "--on-error", "ask", "a.tsv", "b.tsv", "c.tsv"}, input), kExitTerminated);
    EXPECT_THAT(converters.calls, ElementsAre("a.tsv", "b.tsv"));
    EXPECT_EQ(err.str(), std::string(kCode3Question) + "Continue? [y/n] \nConversion cancelled.\n");
    const auto records = Records();
    ASSERT_EQ(records.size(), 2u) << out.str();
    EXPECT_EQ(records[1]["code"], 3);
}

// --check runs the batch through the check table, with the same messages and exit status, records
// that say "check", and a closing line that says that nothing was written, whatever the outcome.
TEST_F(FrontEnd, CheckRunsTheCheckTableAndSaysNothingWasWritten) {
    struct Case {
        std::vector<std::string> arguments;
        int exitCode;
        std::string err;
    };
    const Case cases[] = {
        {{"--check", "a.tsv", "c.tsv"}, kExitCompleted, "Check complete: no file was written.\n"},
        {{"--check", "-q", "a.tsv", "c.tsv"}, kExitCompleted, ""},
        // A check surveys every file, whatever --on-error says.
        {{"--check", "--on-error", "stop", "a.tsv", "b.tsv", "c.tsv"},
         kExitFailures,
         std::string(kCode3Question) + "Continue? yes (--check)\nCheck complete: no file was written.\n" + kOneFailed},
        {{"--check", "-o", "", "a.tsv"},
         kExitStopped,
         "Please select a folder to save converted files.\nCheck stopped: no file was written.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.back());
        converters.calls.clear();
        converters.checks.clear();
        err.str("");
        SecondOfThreeFailsWithCode3();
        EXPECT_EQ(Run(c.arguments), c.exitCode);
        EXPECT_EQ(err.str(), c.err);
        EXPECT_THAT(converters.checks, ::testing::Each(true));
    }

    out.str("");
    err.str("");
    converters.byName["a.tsv"] = {ConversionResult::Converted, {"Zelvan-A.txt"}, {}};
    converters.byName["d.tsv"] = {ConversionResult::Cancelled, {"Zelvan-D.txt"}, {}, kExitInterrupted};
    EXPECT_EQ(Run({"--check", "--json", "--on-error", "continue", "-o", "out", "a.tsv", "b.tsv", "notes.txt"}),
              kExitFailures);
    EXPECT_EQ(Run({"--check", "--json", "-o", "out", "d.tsv"}), kExitInterrupted);
    const auto records = Records();
    ASSERT_EQ(records.size(), 4u) << out.str();
    EXPECT_EQ(records[0],
              nlohmann::json::parse(R"({"source":"a.tsv","code":0,"result":"Converted","outputs":[)" +
                                    nlohmann::json(PathToUtf8(std::filesystem::path("out") / "Zelvan-A.txt")).dump() +
                                    R"(],"check":true})"));
    // "check" comes last, after the detail.
    EXPECT_THAT(out.str(), HasSubstr(R"("line":1,"detail":"the header line has no \"RecordingTimestamp\" column",)"
                                     R"("check":true})"));
    EXPECT_EQ(records[2],
              nlohmann::json::parse(
                  R"({"source":"notes.txt","code":null,"result":"UnknownExtension","outputs":[],"check":true})"));
    EXPECT_EQ(records[3], nlohmann::json::parse(
                              R"({"source":"d.tsv","code":null,"result":"Cancelled","outputs":[],"check":true})"));
    EXPECT_THAT(err.str(), ::testing::EndsWith("Conversion cancelled.\nCheck stopped: no file was written.\n"));
}

TEST(IsYesAnswer, OnlyYOrYesInAnyCase) {
    for (const char* yes : {"y", "Y", "yes", "Yes", "  y\t", "YES\r"}) EXPECT_TRUE(IsYesAnswer(yes)) << yes;
    for (const char* no : {"", " ", "n", "no", "yy", "ye", "y es", "ja", "1", "yes please"})
        EXPECT_FALSE(IsYesAnswer(no)) << no;
}

}  // namespace
}  // namespace vemox::test
