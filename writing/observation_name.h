#pragma once
// How an observation file is named: "Zelvan-" and the three name parts joined by blanks, with the
// characters that Windows forbids in a file name replaced by '-', then a counter in brackets when the
// plain name is taken, then ".txt". Pure functions, shared by the writer, its tests and the fuzzer.

#include <string>
#include <string_view>

namespace vemox {

// "Zelvan-" + project + " " (only when the project is not empty) + date + " " + recording, with each of
// / : * ? \ " < > | replaced by '-'. The bytes are otherwise kept as they are.
std::string ComposeObservationName(std::string_view project, std::string_view date, std::string_view recording);
// The same into `name`, whose buffer is reused.
void ComposeObservationName(std::string_view project, std::string_view date, std::string_view recording,
                            std::string& name);

// True when a file system can hold every byte of `name`. NUL can never be.
bool IsRepresentableFileName(std::string_view name);

// name + "(counter)" (only when counter > 0) + ".txt".
std::string ObservationFileName(std::string_view name, int counter);
// The same into `file`, whose buffer is reused.
void ObservationFileName(std::string_view name, int counter, std::string& file);

}  // namespace vemox
