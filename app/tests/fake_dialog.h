#pragma once
// A stand-in for the main dialog's window: the prompts of a batch plus what the dialog's own rules use.
// Control texts (the ready label's and the buttons' too) live in `fields`, visibility in `visible`.

#include <functional>
#include <map>
#include <string>

#include "app/control_ids.h"
#include "app/model/dialog_controls.h"
#include "platform/text_codec.h"
#include "tests/support/fake_prompts.h"

namespace vemox::test {

class FakeDialog : public FakePrompts, public DialogControls {
public:
    std::map<int, NativeString> fields;
    std::map<int, bool> visible;
    bool inputEnabled = true;
    int keepResponsiveCalls = 0;
    int waitCursorDepth = 0;
    int waitCursorBegins = 0;
    std::string labelAtLastQuestion;  // the ready label's text while the last question box was up
    // What the person does while the window pumps its messages.
    std::function<void()> whileResponsive;

    NativeString GetFieldText(int controlId) override { return fields[controlId]; }
    void SetFieldText(int controlId, const NativeString& text) override { fields[controlId] = text; }
    void SetControlVisible(int controlId, bool isVisible) override { visible[controlId] = isVisible; }
    void BeginWaitCursor() override {
        ++waitCursorDepth;
        ++waitCursorBegins;
    }
    void EndWaitCursor() override { --waitCursorDepth; }
    void SetInputEnabled(bool enabled) override { inputEnabled = enabled; }
    void KeepResponsive() override {
        ++keepResponsiveCalls;
        if (whileResponsive) whileResponsive();
    }
    bool AskYesNo(const BatchMessage& message) override {
        labelAtLastQuestion = Label();
        return FakePrompts::AskYesNo(message);
    }

    std::string Text(int controlId) { return PathToUtf8(std::filesystem::path(fields[controlId])); }
    // The ready label's text as UTF-8, or "(hidden)" while it is hidden.
    std::string Label() { return visible[IDC_CONVERSION_READY] ? Text(IDC_CONVERSION_READY) : "(hidden)"; }
};

}  // namespace vemox::test
