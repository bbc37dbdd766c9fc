#pragma once
// The text of the timestamp that an observation row gets: the timestamp column's value as it stands,
// or, from a column in microseconds, the value read as a number and divided by 1000 (the remainder
// dropped), as the sectioned converter turns its times into milliseconds. A value is read once, when
// a row that writes events needs it.

#include <charconv>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "tsv/tsv_row_scan.h"

namespace vemox {

class TimestampText {
public:
    // `columnName`: the timestamp column's header field, as a failure names it.
    TimestampText(const TsvRowScan& scan, std::string columnName) : m_scan(scan), m_columnName(std::move(columnName)) {}

    // The text of the latest row's timestamp; none when it cannot be read as a number (Why says why).
    std::optional<std::string_view> Text();
    const std::string& Why() const { return m_why; }

private:
    const TsvRowScan& m_scan;
    std::string m_columnName;
    std::uint64_t m_version = UINT64_MAX;  // of the value that m_text holds
    char m_text[24];
    std::size_t m_length = 0;
    std::string m_why;
};

}  // namespace vemox
