/*
 * Parses the arguments with CLI11 into CliOptions, or into the help, version or usage-error text
 * that ends the run. FILE arguments become paths and then have their wildcards expanded, while the
 * destination is kept as native text. A missing --on-error takes its default from whether standard
 * input is a terminal.
 */
#include "cli/options.h"

#include <CLI/CLI.hpp>

#include "cli/console.h"
#include "cli/wildcards.h"

namespace vemox {
namespace {

constexpr const char* kProgram = "vemox-convert";

// Shown under the option list by --help; it describes the exit statuses of options.h and the
// records of WriteJsonRecord, so it has to change with them.
const char* const kFooter =
    "--on-error says what happens after a file that does not convert. stop (and the\n"
    "dialog) ends the batch at it, except that one of several files failing with\n"
    "code 1 to 4 (cannot be opened, no area of interest, missing columns, invalid\n"
    "header) asks first: ask prints the question and waits for y or n on the\n"
    "terminal. continue reports the failure, whatever its code, and goes on with the\n"
    "next file.\n"
    "\n"
    "--check runs the batch as a conversion would, with the same messages, exit\n"
    "status and records, but creates no file and checks every file whatever its\n"
    "outcome: the outputs are those that a conversion started now would create, as\n"
    "the folder stands. Failures that only writing meets (a full disk, a folder that\n"
    "turns read-only, a name that another program takes meanwhile) cannot be\n"
    "foreseen.\n"
    "\n"
    "Exit status: 0 when the batch ran through and every file converted, 1 when it\n"
    "stopped early, 2 for a usage error, 3 when it ran through and a file did not\n"
    "convert (a line such as \"3 of 5 files converted; 2 failed\" then follows the\n"
    "closing line), 130 when cancelled by SIGINT (Ctrl-C), 143 when cancelled by\n"
    "SIGTERM (on Windows: the console window was closed). A cancel removes the\n"
    "observation files of the file in progress; the program then ends by the signal.\n"
    "\n"
    "Each failure's message is followed by a line that names its file, and where and\n"
    "why it failed when that is known: \"  PATH:LINE: reason\".\n"
    "\n"
    "With --json, each source file dealt with gives one line on standard output:\n"
    "  {\"source\": PATH, \"code\": N, \"result\": NAME, \"outputs\": [PATH, ...]}\n"
    "plus \"line\" and \"detail\" when a failed file says where and why, and \"check\":\n"
    "true with --check. A cancelled file has \"code\": null, \"result\": \"Cancelled\" and\n"
    "no outputs.";

ParsedCommandLine UsageError(const std::string& what) {
    ParsedCommandLine parsed;
    parsed.exitCode = kExitUsage;
    // For example, an unknown option gives "vemox-convert: " plus CLI11's message, then the line
    // pointing to --help, with exit status 2.
    parsed.standardError = std::string(kProgram) + ": " + what + "\nRun '" + kProgram + " --help' for the options.\n";
    return parsed;
}

}  // namespace

ParsedCommandLine ParseCommandLine(const std::vector<std::string>& arguments, bool inputIsTerminal) {
    CLI::App app("Converts eye-tracking exports (.tsv, .vexo) into observation files.", kProgram);
    app.footer(kFooter);
    // --version makes parse throw CallForVersion, which is answered below with the version on
    // standard output.
    app.set_version_flag("--version", VEMOX_VERSION);

    std::vector<std::string> files;
    std::string output = ".";
    // Stays empty when --on-error is absent, which is how the default below is told apart from a
    // chosen mode.
    std::string onError;
    bool json = false;
    bool quiet = false;
    bool check = false;
    app.get_formatter()->column_width(22);
    // Not required here: an unknown option is then named before a missing FILE is noticed.
    app.add_option("FILE", files, "Export files (.tsv, .vexo), converted in this order")->type_name("");
    app.add_option("-o,--output", output, "Destination folder (default: the current folder)")->type_name("DIR");
    app.add_option("--on-error", onError, "ask, continue or stop (default: ask on a terminal)")
        ->type_name("MODE")
        ->check(CLI::IsMember({"ask", "continue", "stop"}));
    app.add_flag("--json", json, "One JSON record per file dealt with, on standard output");
    app.add_flag("-q,--quiet", quiet, "No progress line, no closing line (\"Conversion is ready\")");
    app.add_flag("--check", check, "Create nothing: show what a conversion would create");

    ParsedCommandLine parsed;
    // CLI11's parse overload for a vector of strings takes the arguments last first, so the list
    // is reversed before it is handed over.
    std::vector<std::string> reversed(arguments.rbegin(), arguments.rend());
    try {
        app.parse(reversed);
    } catch (const CLI::CallForHelp&) {
        parsed.standardOutput = app.help();
        // The help text is printed exactly as given, so a line end is added when CLI11's text
        // lacks one.
        if (!parsed.standardOutput.empty() && parsed.standardOutput.back() != '\n') parsed.standardOutput += '\n';
        return parsed;
    } catch (const CLI::CallForVersion&) {
        parsed.standardOutput = std::string(VEMOX_VERSION) + "\n";
        return parsed;
    } catch (const CLI::ParseError& error) {
        // Any other parse failure, such as an unknown option or an --on-error value other than the
        // three, becomes exit status 2 with CLI11's message.
        return UsageError(error.what());
    }
    // Only an absent FILE list fails here; an argument that is an empty string still passes on as
    // a source.
    if (files.empty()) return UsageError("FILE is required");

    CliOptions options;
    for (const std::string& file : files) options.sources.push_back(PathFromArgument(file));
    // Expansion works on the paths made by PathFromArgument, so a pattern is read by the same
    // encoding rules as a plain name.
    options.sources = ExpandWildcards(std::move(options.sources));
    // An empty -o value stays empty here, and RunBatch then reports that no folder is selected.
    options.destination = PathFromArgument(output).native();
    if (onError == "continue") options.onError = OnErrorMode::Continue;
    else if (onError == "stop") options.onError = OnErrorMode::Stop;
    else if (onError == "ask") options.onError = OnErrorMode::Ask;
    else options.onError = inputIsTerminal ? OnErrorMode::Ask : OnErrorMode::Stop;
    options.json = json;
    options.quiet = quiet;
    options.check = check;
    parsed.options = std::move(options);
    return parsed;
}

}  // namespace vemox
