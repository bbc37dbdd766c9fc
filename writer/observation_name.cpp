#include "writer/observation_name.h"

#include <array>
#include <string>

#include "platform/native_file.h"
#include "platform/path_text.h"

namespace {

constexpr std::string_view kPrefix = "Zelvan-";
constexpr std::string_view kForbidden = "/:*?\\\"<>|";
constexpr char kReplacement = '-';

// Windows-1252 code points for 0x80..0x9F; the undefined ones keep their C1 value.
constexpr std::array<char16_t, 32> kCp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

void AppendUtf16(std::wstring& out, char32_t code) {
    if (code >= 0x10000) {
        code -= 0x10000;
        out.push_back(static_cast<wchar_t>(0xD800 + (code >> 10)));
        out.push_back(static_cast<wchar_t>(0xDC00 + (code & 0x3FF)));
    } else {
        out.push_back(static_cast<wchar_t>(code));
    }
}

}  // namespace

std::string ComposeObservationName(std::string_view part1, std::string_view part2, std::string_view part3) {
    std::string name;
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
    return name;
}

bool IsRepresentableFileName(std::string_view name) { return name.find('\0') == std::string_view::npos; }

std::wstring WidenNameBytes(std::string_view bytes) {
    std::wstring wide;
    wide.reserve(bytes.size());
    while (!bytes.empty()) {
        const auto lead = static_cast<unsigned char>(bytes.front());
        char32_t code = lead;
        std::size_t used = 1;
        if (lead >= 0x80) {
            if (std::size_t length = DecodeUtf8(bytes, code)) used = length;
            else code = lead < 0xA0 ? kCp1252High[lead - 0x80] : lead;
        }
        AppendUtf16(wide, code);
        bytes.remove_prefix(used);
    }
    return wide;
}

std::filesystem::path ObservationCandidatePath(const std::filesystem::path& folder, std::string_view name,
                                               int counter) {
    std::string tail(name);
    if (counter > 0) {
        tail += '(';
        tail += std::to_string(counter);
        tail += ')';
    }
    tail += ".txt";
    std::filesystem::path::string_type joined = folder.native();
    joined += platform::PreferredSeparator();
#ifdef _WIN32
    joined += WidenNameBytes(tail);
#else
    joined += tail;  // POSIX names are bytes: pass them through unchanged
#endif
    return std::filesystem::path(std::move(joined));
}
