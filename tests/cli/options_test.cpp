/*
 * Checks ParseCommandLine. It takes the argument list and a flag saying whether standard input is
 * a terminal, and returns either CliOptions or a finished reply made of an exit code and the text
 * for standard output and standard error. When options is empty, the reply is all there is. The
 * tests cover the order of files, the defaults, non-ASCII names, and the usage, help and version
 * replies.
 */
#include "cli/options.h"

#include <gtest/gtest.h>

#include "tests/support/test_files.h"

namespace vemox::test {
namespace {

TEST(ParseCommandLine, KeepsFilesInOrderAndTheDestinationAsTyped) {
    // Options may sit between files, and after -- every argument is a file even if it starts with
    // a dash, so -c.tsv is kept.
    const ParsedCommandLine parsed =
        ParseCommandLine({"b.tsv", "-o", "out dir/", "a.vexo", "--json", "-q", "--", "-c.tsv"}, false);
    ASSERT_TRUE(parsed.options);
    const CliOptions& options = *parsed.options;
    EXPECT_EQ(options.sources, (std::vector<std::filesystem::path>{"b.tsv", "a.vexo", "-c.tsv"}));
    // The destination is compared through native(), so the trailing slash must survive exactly as
    // typed.
    EXPECT_EQ(options.destination, PathFromUtf8("out dir/").native());
    EXPECT_TRUE(options.json);
    EXPECT_TRUE(options.quiet);
    EXPECT_FALSE(options.check);
    EXPECT_TRUE(ParseCommandLine({"--check", "a.tsv"}, false).options->check);
}

TEST(ParseCommandLine, DestinationDefaultsToTheCurrentFolderAndMayBeEmpty) {
    // Without -o, the destination is the current folder, written as a single dot.
    EXPECT_EQ(ParseCommandLine({"a.tsv"}, false).options->destination, PathFromUtf8(".").native());
    // The driver, not the parser, answers an empty destination.
    EXPECT_TRUE(ParseCommandLine({"-o", "", "a.tsv"}, false).options->destination.empty());
}

TEST(ParseCommandLine, NonAsciiFileNamesSurvive) {
    // The literal is split after the byte escape because a hex escape would otherwise swallow the
    // following f, which is a hex digit.
    const ParsedCommandLine parsed = ParseCommandLine({"Pr\xC3\xBC"
                                                       "fung \xE6\xB8\xAC.tsv"},
                                                      false);
    ASSERT_TRUE(parsed.options);
    EXPECT_EQ(parsed.options->sources.at(0), PathFromUtf8("Pr\xC3\xBC"
                                                          "fung \xE6\xB8\xAC.tsv"));
}

TEST(ParseCommandLine, OnErrorModeAndItsDefaultFollowTheTerminal) {
    struct Case {
        std::vector<std::string> arguments;
        bool inputIsTerminal;
        OnErrorMode expected;
    };
    // The default is Ask on a terminal and Stop otherwise; an explicit mode, in either the
    // separate or the equals form, overrides the terminal in both directions.
    const Case cases[] = {
        {{"a.tsv"}, true, OnErrorMode::Ask},
        {{"a.tsv"}, false, OnErrorMode::Stop},
        {{"--on-error", "ask", "a.tsv"}, false, OnErrorMode::Ask},
        {{"--on-error", "continue", "a.tsv"}, true, OnErrorMode::Continue},
        {{"--on-error=stop", "a.tsv"}, true, OnErrorMode::Stop},
    };
    for (const Case& c : cases) {
        const ParsedCommandLine parsed = ParseCommandLine(c.arguments, c.inputIsTerminal);
        ASSERT_TRUE(parsed.options) << c.arguments.front();
        EXPECT_EQ(parsed.options->onError, c.expected) << c.arguments.front();
    }
}

TEST(ParseCommandLine, UsageErrorsEndWithStatus2AndAHint) {
    const std::vector<std::vector<std::string>> cases = {
        {}, {"-o", "out"}, {"--bogus", "a.tsv"}, {"--on-error", "maybe", "a.tsv"}, {"a.tsv", "-o"},
    };
    for (const auto& arguments : cases) {
        const ParsedCommandLine parsed = ParseCommandLine(arguments, false);
        EXPECT_FALSE(parsed.options);
        EXPECT_EQ(parsed.exitCode, kExitUsage);
        EXPECT_TRUE(parsed.standardOutput.empty());
        EXPECT_NE(parsed.standardError.find("vemox-convert: "), std::string::npos) << parsed.standardError;
        EXPECT_NE(parsed.standardError.find("--help"), std::string::npos) << parsed.standardError;
    }
}

TEST(ParseCommandLine, HelpAndVersionEndWithStatus0) {
    const ParsedCommandLine version = ParseCommandLine({"--version"}, false);
    EXPECT_FALSE(version.options);
    EXPECT_EQ(version.exitCode, kExitCompleted);
    // The version reply is the build macro followed by a newline, on standard output rather than
    // standard error.
    EXPECT_EQ(version.standardOutput, VEMOX_VERSION "\n");

    const ParsedCommandLine help = ParseCommandLine({"-h"}, false);
    EXPECT_FALSE(help.options);
    EXPECT_EQ(help.exitCode, kExitCompleted);
    // Help must name every option and hold an Exit status section.
    for (const char* option : {"--output", "--on-error", "--json", "--quiet", "--check", "--version", "Exit status"})
        EXPECT_NE(help.standardOutput.find(option), std::string::npos) << option;
}

}  // namespace
}  // namespace vemox::test
