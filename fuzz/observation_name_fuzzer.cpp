// The writer's naming on arbitrary name parts: the composed name, its widening for Windows paths, and
// real files created in the sandbox (the first under the plain name, the second with the counter), whose
// bytes are read back and compared with what was written.

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "common/conversion_context.h"
#include "fuzz/fuzz_support.h"
#include "platform/text_codec.h"
#include "vemox/folder_destination.h"
#include "writing/observation_name.h"
#include "writing/observation_writer.h"

namespace {

using namespace vemox;
using fuzzing::Require;

// The bytes that ComposeObservationName must turn into '-'.
constexpr std::string_view kForbidden = "/:*?\\\"<>|";
constexpr std::size_t kLongestFileName = 255;  // bytes, on the file systems the fuzzer runs on

void RequireComposedName(std::string_view name, std::string_view p1, std::string_view p2, std::string_view p3) {
    // The expected name before replacement. An empty first part drops both itself and its space;
    // the other two parts are always joined by a space. "a","b","c" gives "Zelvan-a b c", and
    // "","b","c" gives "Zelvan-b c".
    const std::string plain =
        "Zelvan-" + (p1.empty() ? std::string() : std::string(p1) + " ") + std::string(p2) + " " + std::string(p3);
    Require(name.size() == plain.size(), "the composed name has the wrong length");
    for (std::size_t i = 0; i < plain.size(); ++i) {
        const bool forbidden = kForbidden.find(plain[i]) != std::string_view::npos;
        // Compared position by position, so no byte may be added, dropped or moved; each forbidden
        // byte must be '-' and every other byte unchanged.
        Require(name[i] == (forbidden ? '-' : plain[i]), "a byte of the name was changed or a forbidden one kept");
    }
}

// Encodes UTF-16 back to UTF-8; false on an unpaired surrogate.
bool NarrowUtf16(const std::u16string& wide, std::string& out) {
    for (std::size_t i = 0; i < wide.size(); ++i) {
        char32_t code = static_cast<char32_t>(wide[i]);
        // A high surrogate must be followed by a low one, and the pair forms one code point: D83D
        // DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        if (code >= 0xD800 && code <= 0xDBFF) {
            if (i + 1 >= wide.size() || wide[i + 1] < 0xDC00 || wide[i + 1] > 0xDFFF) return false;
            code = 0x10000 + ((code - 0xD800) << 10) + (static_cast<char32_t>(wide[++i]) - 0xDC00);
        } else if (code >= 0xDC00 && code <= 0xDFFF) {
            return false;
        }
        AppendUtf8(out, code);
    }
    return true;
}

void RequireWidening(std::string_view name) {
    const std::u16string wide = Utf8ToUtf16(name, InvalidByte::Windows1252);
    // A code point never takes fewer UTF-8 bytes than UTF-16 units (a 4-byte sequence becomes 2
    // units), and a byte read as Windows-1252 becomes one unit.
    Require(wide.size() <= name.size(), "widening made more units than bytes");
    std::string narrow;
    Require(NarrowUtf16(wide, narrow), "widening made an unpaired surrogate");
    bool ascii = true;
    for (char c : name) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
    // Only ASCII must come back unchanged: other bytes may be invalid UTF-8 and come back as their
    // Windows-1252 characters.
    if (ascii) Require(narrow == name, "ASCII did not widen to the same units");
}

// What the writer must put into the file for one field: every LF becomes CR LF.
std::string TextMode(std::string_view field) {
    std::string out;
    for (char c : field) {
        // A CR already in front of an LF is kept: "a\r\nb" becomes "a\r\r\nb".
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

// The folder destination, noting the path of every file it creates.
struct CreatedFiles final : Destination {
    explicit CreatedFiles(const std::filesystem::path& folder) : folder(folder) {}
    Creation Create(std::string_view name) override {
        Creation creation = folder.Create(name);
        // Records only a Created result, so `paths` lists, in order, the files the writer actually
        // opened.
        if (creation.status == CreateStatus::Created) paths.push_back(folder.PathOf(name));
        return creation;
    }
    std::filesystem::path PathOf(std::string_view name) const override { return folder.PathOf(name); }
    bool Remove(std::string_view name) override { return folder.Remove(name); }

    FolderDestination folder;
    std::vector<std::filesystem::path> paths;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider provider(data, size);
    const std::string p1 = provider.ConsumeRandomLengthString(300);
    const std::string p2 = provider.ConsumeRandomLengthString(300);
    const std::string p3 = provider.ConsumeRandomLengthString(300);
    const std::string field = provider.ConsumeRemainingBytesAsString();

    const std::string name = ComposeObservationName(p1, p2, p3);
    RequireComposedName(name, p1, p2, p3);
    RequireWidening(name);
    RequireWidening(field);

    fuzzing::Sandbox& sandbox = fuzzing::Sandbox::Get();
    CreatedFiles created(sandbox.Destination());
    bool first = false;
    bool second = false;
    {
        CreatedFiles& destination = created;
        CDorviObservationWriter writer;
        first = writer.OpenFile(destination, p1, p2, p3);
        // A NUL byte cannot be part of a POSIX file name, so such a name must fail. Any other name
        // that still fits 255 bytes with ".txt" (4 more) must open.
        const bool representable = name.find('\0') == std::string::npos;
        if (!representable) Require(!first, "a name with a NUL byte was created");
        if (representable && name.size() + 4 <= kLongestFileName) Require(first, "a valid name could not be created");
        if (first) {
            writer.WriteOpening(p2, field);
            writer.WriteStart(field, p1, p3, field);
        }
        // The same parts again. When the first open succeeded, its name is taken and the counter
        // is needed: "(1)" plus ".txt" adds 7 bytes.
        second = writer.OpenFile(destination, p1, p2, p3);
        if (first && name.size() + 7 <= kLongestFileName) Require(second, "the numbered name could not be created");
        if (second) writer.WriteStop(p3, p2, p1, "");
        // Close is required to succeed even when neither open did.
        Require(writer.Close(), "writing into the sandbox failed");
    }
    // Each successful open must have gone through Create exactly once.
    Require(created.paths.size() == static_cast<std::size_t>(first) + static_cast<std::size_t>(second),
            "created files were not reported");

    std::size_t next = 0;
    if (first) {
        const std::filesystem::path& path = created.paths[next++];
        Require(path == sandbox.Destination() / (name + ".txt"), "the first file is not named after its parts");
        // WriteOpening gives a header line of its two fields and the "0" row. WriteStart gives a
        // row of its arguments in order, with "Start" as the third field and a closing TAB.
        const std::string expected = TextMode(p2) + "\t" + TextMode(field) + "\r\n" + "0\t\t\t\t\t\r\n" +
                                     TextMode(field) + "\t" + TextMode(p1) + "\tStart\t" + TextMode(p3) + "\t" +
                                     TextMode(field) + "\t\r\n";
        Require(fuzzing::ReadWholeFile(path) == expected, "the first file does not hold what was written");
    }
    if (second) {
        const std::filesystem::path& path = created.paths[next];
        // After a successful first open, the second takes the first free counter, "(1)". Otherwise
        // the plain name was still free and the second file takes it.
        Require(path == sandbox.Destination() / (name + (first ? "(1)" : "") + ".txt"),
                "the second file is not named with the first free counter");
        // The second file holds only the Stop row: WriteStop's four arguments around "Stop", the
        // last one empty, with no header.
        const std::string expected = TextMode(p3) + "\t" + TextMode(p2) + "\tStop\t" + TextMode(p1) + "\t\t\r\n";
        Require(fuzzing::ReadWholeFile(path) == expected, "the second file does not hold what was written");
    }
    // Clears the folder, so the next input's first open finds the plain name free.
    sandbox.EmptyDestination();
    return 0;
}
