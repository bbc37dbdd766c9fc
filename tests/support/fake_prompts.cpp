/*
 * Logs each message both as UTF-8 text and whole, and answers questions from the front of
 * `answers`, giving No once it is empty.
 */
#include "tests/support/fake_prompts.h"

#include "platform/text_codec.h"

namespace vemox::test {

void FakePrompts::ShowInformation(const BatchMessage& message) {
    shown.push_back("info: " + PathToUtf8(std::filesystem::path(message.text)));
    messages.push_back(message);
}

bool FakePrompts::AskYesNo(const BatchMessage& message) {
    shown.push_back("ask: " + PathToUtf8(std::filesystem::path(message.text)));
    messages.push_back(message);
    // The hook runs before an answer is taken, so it sees the question already logged.
    if (whileAsking) whileAsking();
    if (answers.empty()) return false;
    const bool yes = answers.front();
    answers.pop_front();
    return yes;
}

}  // namespace vemox::test
