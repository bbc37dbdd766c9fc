#include "sectioned/row_values.h"

#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "sectioned/vexo_converter.h"

std::size_t RowValues::ColumnOf(const std::vector<std::string>& columnIds, std::string_view columnId) {
    for (std::size_t i = columnIds.size(); i-- > 0;)
        if (columnIds[i] == columnId) return i;
    return kNoColumn;
}

bool RowValues::Has(std::string_view columnId) const {
    return m_columnIds != nullptr && ColumnOf(*m_columnIds, columnId) != kNoColumn;
}

std::string_view RowValues::Get(std::string_view columnId) const {
    return m_columnIds == nullptr ? std::string_view() : At(ColumnOf(*m_columnIds, columnId));
}

void CDorviVexoConverter::SplitFields(std::string_view line, std::vector<std::string_view>& fields) {
    fields.clear();
    if (line.empty()) return;
    // Fields are short: tabs are found sixteen bytes at a time rather than by a library call per tab.
    const char* const data = line.data();
    const std::size_t size = line.size();
    std::size_t start = 0;
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128i tab = _mm_set1_epi8('\t');
    for (; size - i >= 16; i += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
        for (auto tabs = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, tab))); tabs != 0;
             tabs &= tabs - 1) {
            const std::size_t at = i + static_cast<std::size_t>(std::countr_zero(tabs));
            fields.emplace_back(data + start, at - start);
            start = at + 1;
        }
    }
    if (i < size && size >= 16) {
        // The last bytes: the line's final sixteen, of which those not yet looked at.
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + size - 16));
        auto tabs = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, tab))) >> (16 - (size - i));
        for (; tabs != 0; tabs &= tabs - 1) {
            const std::size_t at = i + static_cast<std::size_t>(std::countr_zero(tabs));
            fields.emplace_back(data + start, at - start);
            start = at + 1;
        }
        i = size;
    }
#endif
    for (; i < size; ++i) {
        if (data[i] != '\t') continue;
        fields.emplace_back(data + start, i - start);
        start = i + 1;
    }
    fields.emplace_back(data + start, size - start);
}

ConversionResult CDorviVexoConverter::MapRow(std::string_view row, const std::vector<std::string>& columnIds,
                                             RowValues& values) {
    if (row.empty() || columnIds.empty()) return ConversionResult::CannotOpen;
    SplitFields(row, values.m_spare);
    if (values.m_spare.size() != columnIds.size()) return ConversionResult::MalformedContent;
    values.m_fields.swap(values.m_spare);
    values.m_columnIds = &columnIds;
    return ConversionResult::Converted;
}
