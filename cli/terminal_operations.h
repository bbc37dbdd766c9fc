#pragma once
// The batch driver's platform operations on a terminal: the two fields are the command line's files
// and -o value, every message goes to standard error followed by the failed file's detail line, and
// the question is answered by --on-error (ask: a y or n typed on the terminal).

#include <istream>
#include <ostream>
#include <string_view>

#include "batch/platform_operations.h"
#include "cli/console_observer.h"
#include "cli/options.h"

// True for "y" or "yes" in any letter case, with blanks around it allowed; anything else means No.
bool IsYesAnswer(std::string_view line);

struct TerminalSettings {
    NativeString sourceText;   // the source field: the files as typed, blank-separated
    NativeString destination;  // the destination field: -o as typed
    OnErrorMode onError = OnErrorMode::Stop;
    bool announceReady = true;  // print "Conversion is ready" when the batch ran through
    bool echoAnswer = false;    // repeat the typed answer: standard error is not the terminal that shows it
};

class TerminalOperations : public PlatformOperations {
public:
    TerminalOperations(TerminalSettings settings, std::istream& in, std::ostream& err, ConsoleObserver& observer);

    NativeString GetFieldText(int controlId) override;
    void ShowInformation(const NativeString& text) override;
    bool AskYesNo(const NativeString& text) override;
    void SetControlVisible(int controlId, bool visible) override;
    void BeginWaitCursor() override {}
    void EndWaitCursor() override {}

private:
    void ShowMessage(const NativeString& text);

    TerminalSettings m_settings;
    std::istream& m_in;
    std::ostream& m_err;
    ConsoleObserver& m_observer;
};
