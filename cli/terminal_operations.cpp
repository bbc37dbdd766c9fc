/*
 * Carries out the batch driver's platform operations on a terminal, set up from TerminalSettings.
 * Field reads hand back the command line's source text and -o value, and every message goes to
 * standard error. After a message comes any detail the ConsoleObserver still holds. The Yes/No
 * question is answered by the on-error mode, or by a line read from the input stream when the mode
 * is Ask. The wait cursor calls do nothing, so only the messages, the question and the ready
 * notice reach the terminal.
 */
#include "cli/terminal_operations.h"

#include <string>

#include "batch/control_ids.h"
#include "platform/path_text.h"

// Trims blanks at both ends, lowers ASCII letters only, then compares: "  YES\r\n" becomes "yes"
// and is Yes; "" or only blanks returns No at the first check.
bool IsYesAnswer(std::string_view line) {
    constexpr std::string_view kBlanks = " \t\r\n";
    const std::size_t first = line.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) return false;
    // find_last_not_of cannot be npos here, because the check above found a non-blank byte.
    line = line.substr(first, line.find_last_not_of(kBlanks) - first + 1);
    std::string lower(line);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return lower == "y" || lower == "yes";
}

TerminalOperations::TerminalOperations(TerminalSettings settings, std::istream& in, std::ostream& err,
                                       ConsoleObserver& observer)
    : m_settings(std::move(settings)), m_in(in), m_err(err), m_observer(observer) {}

// Any other control id reads as an empty field.
NativeString TerminalOperations::GetFieldText(int controlId) {
    if (controlId == IDC_SOURCE_PATH) return m_settings.sourceText;
    if (controlId == IDC_DESTINATION_FOLDER) return m_settings.destination;
    return {};
}

void TerminalOperations::ShowMessage(const NativeString& text) {
    m_err << PathToUtf8(std::filesystem::path(text)) << '\n';
    if (const auto detail = m_observer.TakeUnshownDetail()) m_err << FormatDetailLine(*detail) << '\n';
}

void TerminalOperations::ShowInformation(const NativeString& text) {
    ShowMessage(text);
    m_err << std::flush;
}

// Continue and Stop answer at once and never read input; only Ask waits for a typed line.
bool TerminalOperations::AskYesNo(const NativeString& text) {
    ShowMessage(text);
    switch (m_settings.onError) {
        case OnErrorMode::Continue:
            m_err << "Continue? yes (--on-error continue)" << std::endl;
            return true;
        case OnErrorMode::Stop:
            m_err << "Continue? no (--on-error stop)" << std::endl;
            return false;
        case OnErrorMode::Ask:
            break;
    }
    m_err << "Continue? [y/n] " << std::flush;
    std::string answer;
    // End of input or a failed read counts as No, and the newline ends the unanswered prompt line.
    if (!std::getline(m_in, answer)) {
        m_err << '\n' << std::flush;
        return false;
    }
    if (m_settings.echoAnswer) m_err << SanitizeUtf8(answer) << '\n' << std::flush;
    return IsYesAnswer(answer);
}

// Only showing IDC_CONVERSION_READY prints anything; hiding it, or any other control, is ignored.
void TerminalOperations::SetControlVisible(int controlId, bool visible) {
    if (controlId == IDC_CONVERSION_READY && visible && m_settings.announceReady)
        m_err << "Conversion is ready" << std::endl;
}
