// The dialog's resources as the program carries them: the test binary links the same compiled
// resource script, and this reads the template, the icon group, the version record and the manifest
// back from its own module, byte by byte, as the system will.

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "app/control_ids.h"

namespace {

// Looks the resource up in the test executable's own module (GetModuleHandleW with null) by
// integer id. When it is missing, the empty view makes the first Reader read record a failure, so
// nothing dereferences a null pointer.
std::string_view ResourceBytes(LPCWSTR type, int id) {
    const HMODULE module = GetModuleHandleW(nullptr);
    const HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(id), type);
    if (found == nullptr) return {};
    const HGLOBAL loaded = LoadResource(module, found);
    // The view points into the loaded module's resource data, which stays mapped while the
    // executable runs, so nothing is unlocked or freed.
    return {static_cast<const char*>(LockResource(loaded)), SizeofResource(module, found)};
}

// Reads the little-endian fields of a resource one after another.
class Reader {
public:
    explicit Reader(std::string_view bytes) : m_bytes(bytes) {}

    // Each read takes the next sizeof(T) bytes and advances. A field that is only skipped still
    // needs a Read, or every later offset shifts.
    template <class T>
    T Read() {
        T value{};
        // Reading past the end records a non-fatal failure, parks the offset at the end so every
        // later read fails the same way without touching memory, and returns zero. For example, a
        // DWORD at offset 10 of 12 bytes fails because 10 + 4 > 12.
        if (m_offset + sizeof(T) > m_bytes.size()) {
            ADD_FAILURE() << "resource ends early";
            m_offset = m_bytes.size();
            return value;
        }
        // memcpy instead of a pointer cast, because an offset need not be aligned for T. On
        // little-endian Windows the copied bytes are the field's value.
        std::memcpy(&value, m_bytes.data() + m_offset, sizeof(T));
        m_offset += sizeof(T);
        return value;
    }
    // A zero-terminated UTF-16 string, or an ordinal given as 0xFFFF and a number ("#number").
    std::wstring ReadText() {
        std::wstring text;
        // The first unit decides the form. 0xFFFF means one more unit follows as an ordinal, so
        // the button class 0x0080 comes back as "#128". A lone zero unit yields "". The loop also
        // ends when the offset reaches the end of the bytes.
        std::uint16_t unit = Read<std::uint16_t>();
        if (unit == 0xFFFF) return L"#" + std::to_wstring(Read<std::uint16_t>());
        for (; unit != 0 && m_offset < m_bytes.size(); unit = Read<std::uint16_t>()) text += static_cast<wchar_t>(unit);
        return text;
    }
    // Rounds the offset up to a multiple of 4 from the start of the resource: 13 becomes 16, and
    // 16 stays 16.
    void AlignTo4() { m_offset = (m_offset + 3) & ~std::size_t{3}; }
    // Unchecked here; an overrun shows up at the next Read, since the offset then exceeds the
    // size.
    void Skip(std::size_t count) { m_offset += count; }

private:
    std::string_view m_bytes;
    std::size_t m_offset = 0;
};

// One dialog item as read back. The defaulted == compares every field, so a change to any
// coordinate, style, id or text fails that item.
struct Control {
    int id;
    std::wstring windowClass;  // "#128" button, "#129" edit, "#130" static
    std::wstring text;
    short x, y, width, height;
    DWORD style;
    DWORD exStyle;

    bool operator==(const Control&) const = default;
};

// Lets gtest print both sides of a failed comparison. Each UTF-16 unit is narrowed to one char,
// which keeps the ASCII texts used here readable.
std::ostream& operator<<(std::ostream& out, const Control& c) {
    return out << "{id " << c.id << ", class " << std::string(c.windowClass.begin(), c.windowClass.end()) << ", text \""
               << std::string(c.text.begin(), c.text.end()) << "\", " << c.x << "," << c.y << "," << c.width << ","
               << c.height << ", style 0x" << std::hex << c.style << ", ex 0x" << c.exStyle << std::dec << "}";
}

// These masks are compared for exact equality, so a style bit added to or dropped from the
// resource script fails the test.
constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
constexpr DWORD kPushButton = kChild | WS_TABSTOP | BS_PUSHBUTTON;
constexpr DWORD kEditField = kChild | WS_BORDER | WS_TABSTOP | ES_LEFT | ES_AUTOHSCROLL;

TEST(DialogResourcesTest, MainDialogTemplateIsExactlyTheLayout) {
    Reader reader(ResourceBytes(RT_DIALOG, IDD_MAIN));
    // Version 1 with signature 0xFFFF marks the extended template; the older form would start with
    // its style, and every field read below would be misplaced.
    EXPECT_EQ(reader.Read<std::uint16_t>(), 1);       // extended template
    EXPECT_EQ(reader.Read<std::uint16_t>(), 0xFFFF);  // signature
    reader.Read<DWORD>();                             // help id
    EXPECT_EQ(reader.Read<DWORD>(), static_cast<DWORD>(WS_EX_APPWINDOW));
    EXPECT_EQ(reader.Read<DWORD>(), static_cast<DWORD>(DS_SETFONT | DS_MODALFRAME | WS_POPUP | WS_CAPTION));
    // The item count drives the loop below.
    const std::uint16_t count = reader.Read<std::uint16_t>();
    // Coordinates and sizes are in dialog units, not pixels.
    const short x = reader.Read<short>(), y = reader.Read<short>();
    const short width = reader.Read<short>(), height = reader.Read<short>();
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    EXPECT_EQ(width, 333);
    EXPECT_EQ(height, 141);
    EXPECT_EQ(reader.ReadText(), L"");  // no menu
    EXPECT_EQ(reader.ReadText(), L"");  // the standard dialog class
    EXPECT_EQ(reader.ReadText(), L"Keldra Vemox Argent File Converter Tool");
    // These font fields exist only because the style checked above has DS_SETFONT.
    EXPECT_EQ(reader.Read<std::uint16_t>(), 8);    // points
    EXPECT_EQ(reader.Read<std::uint16_t>(), 400);  // normal weight
    EXPECT_EQ(reader.Read<std::uint8_t>(), 0);     // not italic
    EXPECT_EQ(reader.Read<std::uint8_t>(), 1);     // default character set
    EXPECT_EQ(reader.ReadText(), L"MS Shell Dlg");

    std::vector<Control> controls;
    for (int index = 0; index < count; ++index) {
        // Each extended item template starts on a DWORD boundary. Its fields follow in fixed
        // order: help id, extended style, style, four coordinates, a 32-bit id, class, title and
        // creation data.
        reader.AlignTo4();
        reader.Read<DWORD>();  // help id
        Control control{};
        control.exStyle = reader.Read<DWORD>();
        control.style = reader.Read<DWORD>();
        control.x = reader.Read<short>();
        control.y = reader.Read<short>();
        control.width = reader.Read<short>();
        control.height = reader.Read<short>();
        control.id = reader.Read<std::int32_t>();
        control.windowClass = reader.ReadText();
        control.text = reader.ReadText();
        // A WORD giving the byte count of the creation data that follows. Skipping it keeps the
        // next item's start right even when it is nonzero.
        reader.Skip(reader.Read<std::uint16_t>());  // creation data
        controls.push_back(control);
    }

    // Template order is tab order.
    const std::vector<Control> expected = {
        {IDOK, L"#128", L"Convert", 209, 120, 50, 14, kPushButton, 0},
        {IDCANCEL, L"#128", L"Exit", 276, 120, 50, 14, kPushButton, 0},
        {IDC_CONVERSION_READY, L"#130", L"Conversion is ready", 7, 109, 319, 8, kChild | WS_GROUP | SS_CENTER, 0},
        {-1, L"#128", L"", 7, 7, 319, 89, kChild | BS_GROUPBOX, 0},
        {-1, L"#130", L"The Zelvan destination folder:", 13, 54, 116, 8, kChild | WS_GROUP | SS_LEFT, 0},
        {IDC_DESTINATION_FOLDER, L"#129", L"", 13, 68, 250, 14, kEditField, 0},
        {IDC_BROWSE_DESTINATION, L"#128", L"Browse...", 269, 68, 50, 14, kPushButton, 0},
        {IDC_BROWSE_SOURCE, L"#128", L"Browse...", 269, 31, 50, 14, kPushButton, 0},
        {IDC_SOURCE_PATH, L"#129", L"", 13, 31, 250, 14, kEditField | WS_DISABLED, 0},
        {-1, L"#130", L"Vemox Argent source file:", 14, 17, 116, 8, kChild | WS_GROUP | SS_LEFT, 0},
    };
    // ASSERT rather than EXPECT, so the indexing below never goes past either vector.
    ASSERT_EQ(controls.size(), expected.size());
    for (std::size_t index = 0; index < expected.size(); ++index)
        EXPECT_EQ(controls[index], expected[index]) << "control #" << index + 1;
}

TEST(DialogResourcesTest, IconGroupHoldsSevenSizesAt32Bits) {
    Reader reader(ResourceBytes(RT_GROUP_ICON, IDR_MAINFRAME));
    // Reserved word, then type 1 for an icon group (2 would be cursors), then the entry count.
    EXPECT_EQ(reader.Read<std::uint16_t>(), 0);
    EXPECT_EQ(reader.Read<std::uint16_t>(), 1);  // icons
    const std::uint16_t count = reader.Read<std::uint16_t>();
    std::vector<int> sizes;
    for (int index = 0; index < count; ++index) {
        const int width = reader.Read<std::uint8_t>();
        const int height = reader.Read<std::uint8_t>();
        // Each group entry is 14 bytes: width, height, colour count, reserved, planes (2), bit
        // count (2), image byte size (4) and image ordinal (2).
        reader.Skip(4);  // colour count, reserved, planes
        EXPECT_EQ(reader.Read<std::uint16_t>(), 32) << "image of " << width;
        reader.Skip(6);  // size, ordinal of the image
        EXPECT_EQ(width, height);
        // A size byte cannot hold 256, so 0 stands for it: a width of 0 is recorded as 256.
        sizes.push_back(width == 0 ? 256 : width);
    }
    // Compared as a sequence, so the entries must also be stored smallest first.
    EXPECT_EQ(sizes, (std::vector<int>{16, 24, 32, 48, 64, 128, 256}));
}

// The version in the four-part form of version records and manifests: "4.0.0" is 4.0.0.0.
constexpr DWORD kVersionMS = (VEMOX_VERSION_MAJOR << 16) | VEMOX_VERSION_MINOR;
// Major and minor fill the high version word, patch and a zero build the low one. For 4.2.7 that
// gives MS 0x00040002 and LS 0x00070000.
constexpr DWORD kVersionLS = VEMOX_VERSION_PATCH << 16;
const std::string kVersionQuad = VEMOX_VERSION ".0";

TEST(DialogResourcesTest, VersionRecordCarriesTheProjectVersion) {
    const std::string_view bytes = ResourceBytes(RT_VERSION, VS_VERSION_INFO);
    const char signature[] = {'\xBD', '\x04', '\xEF', '\xFE'};  // VS_FIXEDFILEINFO's, little-endian
    // The fixed-info block is found by searching for its signature instead of walking the version
    // record's nested blocks.
    const std::size_t at = bytes.find(std::string_view(signature, 4));
    ASSERT_NE(at, std::string_view::npos);
    VS_FIXEDFILEINFO info;
    // Checked before the copy, so a signature near the end cannot make memcpy read past the
    // resource.
    ASSERT_LE(at + sizeof(info), bytes.size());
    std::memcpy(&info, bytes.data() + at, sizeof(info));
    EXPECT_EQ(info.dwFileVersionMS, kVersionMS);
    EXPECT_EQ(info.dwFileVersionLS, kVersionLS);
    EXPECT_EQ(info.dwProductVersionMS, kVersionMS);
    EXPECT_EQ(info.dwProductVersionLS, kVersionLS);

    // The strings that Explorer shows: "FileVersion" and "ProductVersion", each followed by its value.
    std::u16string quad(kVersionQuad.begin(), kVersionQuad.end());
    const std::string_view units(reinterpret_cast<const char*>(quad.c_str()), (quad.size() + 1) * 2);
    std::size_t found = 0;
    // Each search restarts one byte past the last hit, so a match at any byte offset counts.
    // Exactly two are expected.
    for (std::size_t from = bytes.find(units); from != std::string_view::npos; from = bytes.find(units, from + 1))
        ++found;
    EXPECT_EQ(found, 2u) << "FileVersion and ProductVersion should both read " << kVersionQuad;
}

TEST(DialogResourcesTest, ManifestAsksForInvokerLevelDpiAwarenessAndCommonControls6) {
    // A process manifest has resource id 1. The raw bytes are searched as narrow text, so the
    // manifest must be single-byte encoded and use these exact attribute spellings, quotes and
    // order.
    const std::string_view manifest = ResourceBytes(RT_MANIFEST, 1);
    const std::string identity = "name=\"Vemox.Argent.Converter\" version=\"" + kVersionQuad + "\"";
    for (const std::string& wanted :
         {std::string("level=\"asInvoker\""), std::string("uiAccess=\"false\""), std::string(">true</dpiAware>"),
          std::string("name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\""), identity})
        EXPECT_NE(manifest.find(wanted), std::string_view::npos) << wanted;
}

}  // namespace
