/*
 * Builds observation file names. The prefix comes first, then part1 and a blank only when part1 is
 * not empty, then part2, a blank and part3, and afterwards each forbidden byte becomes '-'.
 * Example: parts "", "A", "B:C" give "Zelvan-A B-C". The overloads with an output string reuse the
 * caller's storage.
 */
#include "writer/observation_name.h"

namespace vemox {
namespace {

constexpr std::string_view kPrefix = "Zelvan-";
constexpr std::string_view kForbidden = "/:*?\\\"<>|";
constexpr char kReplacement = '-';

}  // namespace

std::string ComposeObservationName(std::string_view part1, std::string_view part2, std::string_view part3) {
    std::string name;
    ComposeObservationName(part1, part2, part3, name);
    return name;
}

void ComposeObservationName(std::string_view part1, std::string_view part2, std::string_view part3, std::string& name) {
    name.clear();
    // The 2 covers the two blanks that may be added.
    name.reserve(kPrefix.size() + part1.size() + part2.size() + part3.size() + 2);
    name += kPrefix;
    if (!part1.empty()) {
        name += part1;
        name += ' ';
    }
    name += part2;
    name += ' ';
    name += part3;
    for (char& c : name)
        if (kForbidden.find(c) != std::string_view::npos) c = kReplacement;
}

bool IsRepresentableFileName(std::string_view name) { return name.find('\0') == std::string_view::npos; }

std::string ObservationFileName(std::string_view name, int counter) {
    std::string file;
    ObservationFileName(name, counter, file);
    return file;
}

void ObservationFileName(std::string_view name, int counter, std::string& file) {
    file.assign(name);
    // Counter 0 gives "name.txt", counter 2 gives "name(2).txt"; a negative counter adds nothing
    // either.
    if (counter > 0) {
        file += '(';
        file += std::to_string(counter);
        file += ')';
    }
    file += ".txt";
}

}  // namespace vemox
