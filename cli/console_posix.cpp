/*
 * The POSIX console calls: terminal tests and width through the standard descriptors, and
 * arguments taken byte for byte with no console set-up.
 */
#include "cli/console.h"

#include <sys/ioctl.h>
#include <unistd.h>

namespace vemox {
namespace {

int DescriptorOf(StandardStream stream) {
    switch (stream) {
        case StandardStream::Input: return STDIN_FILENO;
        case StandardStream::Output: return STDOUT_FILENO;
        case StandardStream::Error: return STDERR_FILENO;
    }
    // Reached only for a value outside the enum's three members; standard error is used then.
    return STDERR_FILENO;
}

}  // namespace

bool IsTerminal(StandardStream stream) { return isatty(DescriptorOf(stream)) == 1; }

int TerminalColumns() {
    winsize size{};
    // A reported width of 0 falls back to 80, as a failed call does.
    if (ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
    return 80;
}

void PrepareConsole() {}

std::vector<std::string> CommandLineArguments(int argc, char** argv) {
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
    return arguments;
}

std::filesystem::path PathFromArgument(const std::string& argument) { return std::filesystem::path(argument); }

}  // namespace vemox
