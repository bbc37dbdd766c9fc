#pragma once
// Equal texts, for the short values that the row scans compare on every row, where a library call per
// field would cost more than the comparison: up to 32 bytes are compared as two or four words,
// overlapping if need be.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace vemox {

namespace same_text_detail {

inline std::uint64_t Load(const char* bytes, std::size_t size) {
    std::uint64_t word = 0;
    std::memcpy(&word, bytes, size);
    return word;
}

}  // namespace same_text_detail

inline bool SameText(std::string_view a, std::string_view b) {
    using same_text_detail::Load;
    const std::size_t size = a.size();
    if (size != b.size()) return false;
    if (size > 32) return std::memcmp(a.data(), b.data(), size) == 0;
    const char* const x = a.data();
    const char* const y = b.data();
    if (size > 16) {
        return ((Load(x, 8) ^ Load(y, 8)) | (Load(x + 8, 8) ^ Load(y + 8, 8)) |
                (Load(x + size - 16, 8) ^ Load(y + size - 16, 8)) | (Load(x + size - 8, 8) ^ Load(y + size - 8, 8))) ==
               0;
    }
    if (size >= 8) return ((Load(x, 8) ^ Load(y, 8)) | (Load(x + size - 8, 8) ^ Load(y + size - 8, 8))) == 0;
    if (size >= 4) return ((Load(x, 4) ^ Load(y, 4)) | (Load(x + size - 4, 4) ^ Load(y + size - 4, 4))) == 0;
    for (std::size_t i = 0; i < size; ++i) {
        if (x[i] != y[i]) return false;
    }
    return true;
}

}  // namespace vemox
