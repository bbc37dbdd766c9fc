#pragma once
// What the batch asks of the person who runs it: the two kinds of message box. The dialog shows real
// ones; the command line prints the text and answers the question as its options say. Texts are native
// strings (UTF-16 on Windows, bytes elsewhere), the same type as the paths they may hold.

#include <filesystem>

namespace vemox {

using NativeString = std::filesystem::path::string_type;

class BatchPrompts {
public:
    BatchPrompts() = default;
    virtual ~BatchPrompts() = default;
    BatchPrompts(const BatchPrompts&) = delete;
    BatchPrompts& operator=(const BatchPrompts&) = delete;

    // An information box: one OK button, no icon. Returns when it has been dismissed.
    virtual void ShowInformation(const NativeString& text) = 0;
    // A question box with Yes and No. True only when the answer is Yes.
    virtual bool AskYesNo(const NativeString& text) = 0;
};

}  // namespace vemox
