/*
 * Answers the batch's prompts on a terminal. Each message is printed to standard error, followed
 * by a failure line when the message names a source file. AskYesNo decides in a fixed order: a
 * check run always says Yes, then Continue or Stop from --on-error answers without input, and
 * otherwise one line is read and judged by IsYesAnswer. When that read yields no line, the
 * optional inputEnded callback runs before the answer No is returned.
 */
#include "cli/terminal_prompts.h"

#include <string>

#include "cli/file_record.h"
#include "cli/terminal_text.h"

namespace vemox {

// Example: " y\t" trims to "y" and is Yes, "Yo" is No, and an empty or all-blank line returns No
// before any copy.
bool IsYesAnswer(std::string_view line) {
    constexpr std::string_view kBlanks = " \t\r\n";
    const std::size_t first = line.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) return false;
    line = line.substr(first, line.find_last_not_of(kBlanks) - first + 1);
    std::string lower(line);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return lower == "y" || lower == "yes";
}

TerminalPrompts::TerminalPrompts(OnErrorMode onError, bool check, bool echoAnswer, std::istream& in, std::ostream& err,
                                 std::function<void()> inputEnded)
    : m_onError(onError),
      m_check(check),
      m_echoAnswer(echoAnswer),
      m_in(in),
      m_err(err),
      m_inputEnded(std::move(inputEnded)) {}

void TerminalPrompts::ShowMessage(const BatchMessage& message) {
    m_err << NativeTerminalText(std::filesystem::path(message.text)) << '\n';
    // A message without a source prints only its text line.
    if (!message.source.empty()) m_err << FormatFailureLine(message.source, message.detail) << '\n';
}

void TerminalPrompts::ShowInformation(const BatchMessage& message) {
    ShowMessage(message);
    m_err << std::flush;
}

bool TerminalPrompts::AskYesNo(const BatchMessage& message) {
    ShowMessage(message);
    // The check comes before --on-error, so a check run goes on past every failure whatever that
    // option says.
    if (m_check) {
        m_err << "Continue? yes (--check)" << std::endl;
        return true;
    }
    switch (m_onError) {
        case OnErrorMode::Continue: m_err << "Continue? yes (--on-error continue)" << std::endl; return true;
        case OnErrorMode::Stop: m_err << "Continue? no (--on-error stop)" << std::endl; return false;
        case OnErrorMode::Ask: break;
    }
    m_err << "Continue? [y/n] " << std::flush;
    std::string answer;
    if (!std::getline(m_in, answer)) {
        m_err << '\n' << std::flush;
        // An empty callback is skipped; either way the answer is No.
        if (m_inputEnded) m_inputEnded();
        return false;
    }
    // The echo goes through TerminalText, so control bytes in the typed answer print as escapes.
    if (m_echoAnswer) m_err << TerminalText(answer) << '\n' << std::flush;
    return IsYesAnswer(answer);
}

}  // namespace vemox
