#include "writer/observation_name.h"

#include <array>
#include <string>

#include "platform/native_file.h"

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

// Length of the valid UTF-8 sequence at the start of `s` (0 when there is none), and its code point.
std::size_t DecodeUtf8(std::string_view s, char32_t& code) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char lead = byte(0);
    std::size_t length;
    char32_t minimum;
    if (lead >= 0xC2 && lead <= 0xDF) { length = 2; code = lead & 0x1F; minimum = 0x80; }
    else if (lead >= 0xE0 && lead <= 0xEF) { length = 3; code = lead & 0x0F; minimum = 0x800; }
    else if (lead >= 0xF0 && lead <= 0xF4) { length = 4; code = lead & 0x07; minimum = 0x10000; }
    else return 0;
    if (s.size() < length) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) return 0;
        code = (code << 6) | (byte(i) & 0x3F);
    }
    if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
    return length;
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
