/*
 * Splits one line at its tabs into views of its bytes, walking the line's tab masks chunk by chunk
 * with the kernel type that DispatchScan hands over.
 */
#include "reading/field_cursor.h"

namespace vemox {
namespace {

template <class Scan>
void SplitWith(std::string_view line, std::size_t readable, std::vector<std::string_view>& fields) {
    const char* const data = line.data();
    const std::size_t size = line.size();
    std::size_t start = 0;
    for (std::size_t chunk = 0; chunk < size; chunk += kScanChunk) {
        // Each set bit marks a tab in this chunk, and tabs &= tabs - 1 clears the lowest one, so
        // fields come out in order.
        for (std::uint64_t tabs = ByteMaskAt<Scan>(data, size, chunk, '\t', readable); tabs != 0; tabs &= tabs - 1) {
            const std::size_t at = chunk + static_cast<std::size_t>(std::countr_zero(tabs));
            fields.emplace_back(data + start, at - start);
            start = at + 1;
        }
    }
    // The bytes after the last tab always make a field: "a\tb\t" gives a, b and an empty one.
    fields.emplace_back(data + start, size - start);
}

}  // namespace

void SplitFields(std::string_view line, std::vector<std::string_view>& fields, std::size_t readable) {
    fields.clear();
    if (line.empty()) return;
    DispatchScan([&](auto scan) { SplitWith<decltype(scan)>(line, readable, fields); });
}

}  // namespace vemox
