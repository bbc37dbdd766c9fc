/*
 * Logs each dialog the driver shows as a line in `shown`, and answers questions from the front of
 * `answers`, giving No once the script runs out.
 */
#include "tests/support/fake_platform.h"

#include "platform/path_text.h"

namespace testing_support {

void FakePlatform::ShowInformation(const NativeString& text) {
    shown.push_back("info: " + PathToUtf8(std::filesystem::path(text)));
}

bool FakePlatform::AskYesNo(const NativeString& text) {
    shown.push_back("ask: " + PathToUtf8(std::filesystem::path(text)));
    if (answers.empty()) return false;
    const bool yes = answers.front();
    answers.pop_front();
    return yes;
}

}  // namespace testing_support
