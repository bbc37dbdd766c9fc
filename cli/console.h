#pragma once
// The few operating-system calls of the command-line front end: whether a standard stream is a
// terminal, how wide that terminal is, the program's arguments as text, and setting the console up for
// UTF-8. One implementation per platform.

#include <filesystem>
#include <string>
#include <vector>

namespace vemox {

enum class StandardStream { Input, Output, Error };

// True when the stream is an interactive terminal (a console window on Windows; the NUL device is not).
bool IsTerminal(StandardStream stream);

// Columns of the terminal behind standard error; 80 when it cannot be told.
int TerminalColumns();

// Once at start-up: UTF-8 console output and untranslated line ends on Windows; nothing elsewhere.
void PrepareConsole();

// The arguments after the program name. POSIX: the bytes as given. Windows: the wide command line in
// WTF-8, so that every file name, even one that is not valid UTF-16, comes back unchanged.
std::vector<std::string> CommandLineArguments(int argc, char** argv);

// The path that an argument from CommandLineArguments names.
std::filesystem::path PathFromArgument(const std::string& argument);

}  // namespace vemox
