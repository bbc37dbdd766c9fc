#pragma once
// How an observation file is named: "Zelvan-" and the three name parts joined by blanks, with the
// characters that Windows forbids in a file name replaced by '-'. Pure functions, shared by the writer,
// its tests and the fuzzer.

#include <filesystem>
#include <string>
#include <string_view>

// "Zelvan-" + part1 + " " (only when part1 is not empty) + part2 + " " + part3, with each of
// / : * ? \ " < > | replaced by '-'. The bytes are otherwise kept as they are.
std::string ComposeObservationName(std::string_view part1, std::string_view part2, std::string_view part3);

// True when the platform can put every byte of `name` into a file name. NUL can never be.
bool IsRepresentableFileName(std::string_view name);

// Decodes 8-bit text for a wide (UTF-16) file name: valid UTF-8 sequences are decoded, every other
// byte is read as Windows-1252. ASCII stays as it is.
std::wstring WidenNameBytes(std::string_view bytes);

// Folder + separator + name + "(counter)" (only when counter > 0) + ".txt". The folder is joined as
// it stands: nothing is trimmed and no separator besides the one in front of the name is added.
std::filesystem::path ObservationCandidatePath(const std::filesystem::path& folder, std::string_view name,
                                               int counter);
