// Nothing from an export or a path can drive the terminal: every kind of text the front end prints goes
// through one rule.

#include "cli/terminal_text.h"

#include <gtest/gtest.h>

#include <sstream>

#include "cli/file_record.h"
#include "cli/progress_line.h"
#include "cli/terminal_prompts.h"
#include "platform/text_codec.h"
#include "tests/support/test_files.h"

namespace vemox::test {
namespace {

using namespace std::string_literals;

struct Hostile {
    const char* what;
    std::string bytes;
    std::string shown;
};

// ESC (a CSI that clears the screen, an OSC that sets the window title), BEL, DEL, a C1 control in
// UTF-8 (NEL, and the one-byte CSI of 8-bit terminals, which is no UTF-8 at all), invalid UTF-8 and, to
// keep, letters of other scripts.
const Hostile kHostile[] = {
    {"Csi", "a\x1B[2Jb", "a\\x1B[2Jb"},
    {"Osc", "\x1B]0;title\x07", "\\x1B]0;title\\x07"},
    {"TabLineEndDel", "a\tb\nc\rd\x7F", "a\\x09b\\x0Ac\\x0Dd\\x7F"},
    {"C1InUtf8", "x\xC2\x85y\xC2\x9B", "x\\u0085y\\u009B"},
    {"C1Byte",
     "x\x9B"
     "2J",
     "x\\x9B2J"},
    {"InvalidUtf8", "\xFF\xC3(\xE2\x82", "\\xFF\\xC3(\\xE2\\x82"},
    {"Nul", "a\0b"s, "a\\x00b"},
    {"Letters", "Étude 観察", "Étude 観察"},
};

class TerminalTextTest : public ::testing::TestWithParam<Hostile> {};

TEST_P(TerminalTextTest, EveryKindOfTextIsEscapedAlike) {
    const Hostile& c = GetParam();
#ifdef _WIN32
    // Windows paths are UTF-16: bytes that are no UTF-8 never reach one.
    if (c.bytes != SanitizeUtf8(c.bytes)) GTEST_SKIP();
#endif
    EXPECT_EQ(TerminalText(c.bytes), c.shown);

    // A failure line: the path and the detail (a "cannot create <path>" detail carries a path).
    const std::filesystem::path source = PathFromUtf8("in/" + c.bytes + ".tsv");
    EXPECT_EQ(FormatFailureLine(source, FailureDetail{3, "cannot create " + c.bytes}),
              "  in/" + c.shown + ".tsv:3: cannot create " + c.shown);

    // A message that holds the path, and a typed answer echoed after the question.
    // (The answer is a line: it ends at the first LF.)
    std::istringstream in(c.bytes + "\n");
    const std::string echoed = c.shown.substr(0, c.shown.find("\\x0A"));
    std::ostringstream err;
    TerminalPrompts prompts(OnErrorMode::Ask, false, true, in, err);
    EXPECT_FALSE(prompts.AskYesNo(
        BatchMessage{PathFromUtf8("The file " + c.bytes + " was not converted.").native(), source, std::nullopt}));
    EXPECT_EQ(err.str(), "The file " + c.shown + " was not converted.\n  in/" + c.shown + ".tsv\nContinue? [y/n] " +
                             echoed + "\n");

    // The progress line's file name, drawn a second into the file.
    std::ostringstream terminal;
    ProgressLine::Clock::time_point now{};
    ProgressLine progress(terminal, true, 200, [&now] { return now; });
    progress.StartFile(0, 1, source);
    now += std::chrono::seconds(1);
    progress.Update(1, 2);
    EXPECT_NE(terminal.str().find(c.shown + ".tsv"), std::string::npos) << terminal.str();
}

INSTANTIATE_TEST_SUITE_P(Cases, TerminalTextTest, ::testing::ValuesIn(kHostile),
                         [](const ::testing::TestParamInfo<Hostile>& info) { return std::string(info.param.what); });

}  // namespace
}  // namespace vemox::test
