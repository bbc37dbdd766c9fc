#pragma once
// A stand-in for the person at the front end: a script of answers for question boxes, and a log of
// everything the batch showed, so tests can compare the whole conversation at once.

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "batch/batch_prompts.h"

namespace vemox::test {

class FakePrompts : public BatchPrompts {
public:
    std::deque<bool> answers;            // next answers to question boxes; No when empty
    std::vector<std::string> shown;      // "info: <text>" or "ask: <text>", as UTF-8
    std::vector<BatchMessage> messages;  // each message whole, in the same order
    std::function<void()> whileAsking;   // runs while a question box is up

    void ShowInformation(const BatchMessage& message) override;
    bool AskYesNo(const BatchMessage& message) override;
};

}  // namespace vemox::test
