#pragma once
// A stand-in for the dialog: fields with settable text, a script of answers for question boxes, and a
// log of everything the driver showed, so tests can compare the whole conversation at once.

#include <deque>
#include <map>
#include <string>
#include <vector>

#include "batch/platform_operations.h"

namespace testing_support {

class FakePlatform : public PlatformOperations {
public:
    std::map<int, NativeString> fields;
    std::map<int, bool> visible;
    std::deque<bool> answers;        // next answers to question boxes; No when empty
    std::vector<std::string> shown;  // "info: <text>" or "ask: <text>", as UTF-8
    int waitCursorDepth = 0;
    int waitCursorBegins = 0;

    NativeString GetFieldText(int controlId) override { return fields[controlId]; }
    void ShowInformation(const NativeString& text) override;
    bool AskYesNo(const NativeString& text) override;
    void SetControlVisible(int controlId, bool isVisible) override { visible[controlId] = isVisible; }
    void BeginWaitCursor() override { ++waitCursorDepth; ++waitCursorBegins; }
    void EndWaitCursor() override { --waitCursorDepth; }
};

}  // namespace testing_support
