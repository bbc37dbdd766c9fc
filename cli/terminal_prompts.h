#pragma once
// The batch's prompts on a terminal: every message goes to standard error followed by the line that
// names its file (with the failure's detail), and the question is answered by --on-error (ask: a y or n
// typed on the terminal), or always Yes in a check, which stops at nothing.

#include <functional>
#include <istream>
#include <ostream>
#include <string_view>

#include "batch/batch_prompts.h"
#include "cli/options.h"

namespace vemox {

// True for "y" or "yes" in any letter case, with blanks around it allowed; anything else means No.
bool IsYesAnswer(std::string_view line);

class TerminalPrompts final : public BatchPrompts {
public:
    // `check`: a check run. `echoAnswer`: repeat the typed answer, since standard error is not the
    // terminal that shows it. `inputEnded`: called when the read of an answer ends without one (the end
    // of input, or a cancel).
    TerminalPrompts(OnErrorMode onError, bool check, bool echoAnswer, std::istream& in, std::ostream& err,
                    std::function<void()> inputEnded = {});

    void ShowInformation(const BatchMessage& message) override;
    bool AskYesNo(const BatchMessage& message) override;

private:
    void ShowMessage(const BatchMessage& message);

    OnErrorMode m_onError;
    bool m_check;
    bool m_echoAnswer;
    std::istream& m_in;
    std::ostream& m_err;
    std::function<void()> m_inputEnded;
};

}  // namespace vemox
