#pragma once
// What the batch asks of the person who runs it: the two kinds of message box. The dialog shows real
// ones; the command line prints the text, with where and why the file failed, and answers the question
// as its options say. Texts are native strings (UTF-16 on Windows, bytes elsewhere), the same type as
// the paths they may hold.

#include <filesystem>
#include <optional>

#include "vemox/outcome.h"

namespace vemox {

using NativeString = std::filesystem::path::string_type;

// One message of the batch: the text as the dialog shows it, the file it is about (empty for a message
// before any file) and, for a failed file, the detail its converter gave.
struct BatchMessage {
    NativeString text;
    std::filesystem::path source;
    std::optional<FailureDetail> detail;
};

class BatchPrompts {
public:
    BatchPrompts() = default;
    virtual ~BatchPrompts() = default;
    BatchPrompts(const BatchPrompts&) = delete;
    BatchPrompts& operator=(const BatchPrompts&) = delete;

    // An information box: one OK button, no icon. Returns when it has been dismissed.
    virtual void ShowInformation(const BatchMessage& message) = 0;
    // A question box with Yes and No. True only when the answer is Yes.
    virtual bool AskYesNo(const BatchMessage& message) = 0;
};

}  // namespace vemox
