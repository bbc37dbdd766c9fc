/*
 * Builds observation file names: the fixed prefix and name parts joined by blanks, with forbidden
 * characters replaced through a 256-entry table, then a counter in brackets and the extension. The
 * overloads that take a string reuse its buffer, and the returning ones wrap them.
 */
#include "writing/observation_name.h"

#include <array>

namespace vemox {
namespace {

constexpr std::string_view kPrefix = "Zelvan-";
constexpr std::string_view kForbidden = "/:*?\\\"<>|";
constexpr char kReplacement = '-';

// Whether each byte is one of kForbidden: a look-up per byte of the name instead of a search, for a
// conversion that names tens of thousands of files.
constexpr std::array<bool, 256> kIsForbidden = [] {
    std::array<bool, 256> forbidden{};
    for (const char c : kForbidden) forbidden[static_cast<unsigned char>(c)] = true;
    return forbidden;
}();

}  // namespace

std::string ComposeObservationName(std::string_view project, std::string_view date, std::string_view recording) {
    std::string name;
    ComposeObservationName(project, date, recording, name);
    return name;
}

void ComposeObservationName(std::string_view project, std::string_view date, std::string_view recording,
                            std::string& name) {
    name.clear();
    // The reserve covers the prefix, the three parts and both blanks, so the appends below need no
    // further allocation.
    name.reserve(kPrefix.size() + project.size() + date.size() + recording.size() + 2);
    name += kPrefix;
    if (!project.empty()) {
        name += project;
        name += ' ';
    }
    name += date;
    name += ' ';
    name += recording;
    // Replacement runs over the whole composed name, so a forbidden byte in any part becomes '-'.
    for (char& c : name)
        if (kIsForbidden[static_cast<unsigned char>(c)]) c = kReplacement;
}

bool IsRepresentableFileName(std::string_view name) { return name.find('\0') == std::string_view::npos; }

std::string ObservationFileName(std::string_view name, int counter) {
    std::string file;
    ObservationFileName(name, counter, file);
    return file;
}

void ObservationFileName(std::string_view name, int counter, std::string& file) {
    file.assign(name);
    // Counter 0 is the plain name: ("a", 0) gives "a.txt" and ("a", 2) gives "a(2).txt".
    if (counter > 0) {
        file += '(';
        file += std::to_string(counter);
        file += ')';
    }
    file += ".txt";
}

}  // namespace vemox
