#include "cli/options.h"

#include <CLI/CLI.hpp>

#include "cli/console.h"
#include "cli/wildcards.h"

namespace vemox {
namespace {

constexpr const char* kProgram = "vemox-convert";

const char* const kFooter =
    "--on-error applies when one of several files fails with code 1 to 4 (cannot be opened, no area of\n"
    "interest, missing columns, invalid header): ask prints the question and waits for y or n on the\n"
    "terminal, continue goes on with the next file, stop ends the batch. Other failures always stop.\n"
    "\n"
    "--check runs the batch as a conversion would, with the same messages, questions, exit status and\n"
    "records, but creates no file: the outputs are those that a conversion started now would create, as\n"
    "the folder stands. Failures that only writing meets (a full disk, a folder that turns read-only, a\n"
    "name that another program takes meanwhile) cannot be foreseen.\n"
    "\n"
    "Exit status: 0 when every file was dealt with, 1 when the batch stopped early, 2 for a usage error,\n"
    "130 when cancelled by SIGINT (Ctrl-C), 143 when cancelled by SIGTERM (on Windows: the console\n"
    "window was closed). A cancel removes the observation files of the file in progress.\n"
    "With --json, each source file dealt with gives one line on standard output:\n"
    "  {\"source\": PATH, \"code\": N, \"result\": NAME, \"outputs\": [PATH, ...]}\n"
    "plus \"line\" and \"detail\" when a failed file says where and why, and \"check\": true with --check.\n"
    "A cancelled file has \"code\": null, \"result\": \"Cancelled\" and no outputs.";

}  // namespace

ParsedCommandLine ParseCommandLine(const std::vector<std::string>& arguments, bool inputIsTerminal) {
    CLI::App app("Converts eye-tracking exports (.tsv, .vexo) into observation files.", kProgram);
    app.footer(kFooter);
    app.set_version_flag("--version", VEMOX_VERSION);

    std::vector<std::string> files;
    std::string output = ".";
    std::string onError;
    bool json = false;
    bool quiet = false;
    bool check = false;
    app.get_formatter()->column_width(22);
    app.add_option("FILE", files, "Export files (.tsv, .vexo), converted in this order")->required()->type_name("");
    app.add_option("-o,--output", output, "Destination folder (default: the current folder)")->type_name("DIR");
    app.add_option("--on-error", onError, "ask | continue | stop (default: ask on a terminal, else stop)")
        ->type_name("MODE")
        ->check(CLI::IsMember({"ask", "continue", "stop"}));
    app.add_flag("--json", json, "One JSON record per file dealt with, on standard output");
    app.add_flag("-q,--quiet", quiet, "No progress line and no closing line (\"Conversion is ready\")");
    app.add_flag("--check", check, "Create nothing: show what a conversion would do and create");

    ParsedCommandLine parsed;
    std::vector<std::string> reversed(arguments.rbegin(), arguments.rend());
    try {
        app.parse(reversed);
    } catch (const CLI::CallForHelp&) {
        parsed.standardOutput = app.help();
        if (!parsed.standardOutput.empty() && parsed.standardOutput.back() != '\n') parsed.standardOutput += '\n';
        return parsed;
    } catch (const CLI::CallForVersion&) {
        parsed.standardOutput = std::string(VEMOX_VERSION) + "\n";
        return parsed;
    } catch (const CLI::ParseError& error) {
        parsed.exitCode = kExitUsage;
        parsed.standardError =
            std::string(kProgram) + ": " + error.what() + "\nRun '" + kProgram + " --help' for the options.\n";
        return parsed;
    }

    CliOptions options;
    for (const std::string& file : files) options.sources.push_back(PathFromArgument(file));
    options.sources = ExpandWildcards(std::move(options.sources));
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
