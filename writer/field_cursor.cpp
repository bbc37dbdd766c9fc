#include "writer/field_cursor.h"

namespace vemox {
namespace {

// The tabs are counted first, so that the fields go into storage of the right size without a check per
// field (most rows are one or two chunks, whose masks cost less than growing the vector field by field).
template <class Scan>
void SplitWith(std::string_view line, std::size_t readable, std::vector<std::string_view>& fields) {
    const char* const data = line.data();
    const std::size_t size = line.size();
    std::size_t tabCount = 0;
    for (std::size_t chunk = 0; chunk < size; chunk += kScanChunk)
        tabCount += Scan::Popcount(ByteMaskAt<Scan>(data, size, chunk, '\t', readable));
    fields.resize(tabCount + 1);
    std::string_view* field = fields.data();
    std::size_t start = 0;
    for (std::size_t chunk = 0; chunk < size; chunk += kScanChunk) {
        for (std::uint64_t tabs = ByteMaskAt<Scan>(data, size, chunk, '\t', readable); tabs != 0; tabs &= tabs - 1) {
            const std::size_t at = chunk + static_cast<std::size_t>(std::countr_zero(tabs));
            *field++ = std::string_view(data + start, at - start);
            start = at + 1;
        }
    }
    *field = std::string_view(data + start, size - start);
}

}  // namespace

void SplitFields(std::string_view line, std::vector<std::string_view>& fields, std::size_t readable) {
    fields.clear();
    if (line.empty()) return;
    DispatchScan([&](auto scan) { SplitWith<decltype(scan)>(line, readable, fields); });
}

}  // namespace vemox
