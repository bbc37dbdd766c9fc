#pragma once
// A stand-in for the main dialog's window: the fake platform of the driver tests plus what the dialog's
// own rules use. Field texts (the ready label's too) live in `fields`, visibility in `visible`.

#include <string>

#include "app/model/dialog_controls.h"
#include "batch/control_ids.h"
#include "platform/path_text.h"
#include "tests/support/fake_platform.h"

namespace testing_support {

class FakeDialog : public FakePlatform, public DialogControls {
public:
    bool inputEnabled = true;
    int keepResponsiveCalls = 0;
    std::string labelAtLastQuestion;  // the ready label's text while the last question box was up

    void SetFieldText(int controlId, const NativeString& text) override { fields[controlId] = text; }
    void SetControlVisible(int controlId, bool isVisible) override {
        FakePlatform::SetControlVisible(controlId, isVisible);
    }
    void SetInputEnabled(bool enabled) override { inputEnabled = enabled; }
    void KeepResponsive() override { ++keepResponsiveCalls; }
    bool AskYesNo(const NativeString& text) override {
        labelAtLastQuestion = Label();
        return FakePlatform::AskYesNo(text);
    }

    std::string Text(int controlId) { return PathToUtf8(std::filesystem::path(fields[controlId])); }
    // The ready label's text as UTF-8, or "(hidden)" while it is hidden.
    std::string Label() { return visible[IDC_CONVERSION_READY] ? Text(IDC_CONVERSION_READY) : "(hidden)"; }
};

}  // namespace testing_support
