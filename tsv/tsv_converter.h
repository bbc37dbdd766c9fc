#pragma once
// Converts one tab-separated export (".tsv") into observation files, one per run of rows of one
// recording. The header line names the dialect and the columns; every later line is a data row, whose
// changes of AOI hits become "Start" and "Stop" rows. Failures come back as codes, each reported with
// its line and reason to the observer first.

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>

#include "batch/conversion_observer.h"
#include "batch/conversion_result.h"
#include "tsv/tsv_column_map.h"
#include "tsv/tsv_dialect.h"
#include "writer/observation_writer.h"

class LineReader;

class CDorviTsvConverter {
public:
    explicit CDorviTsvConverter(ConversionObserver& observer = NullObserver());
    CDorviTsvConverter(const CDorviTsvConverter&) = delete;
    CDorviTsvConverter& operator=(const CDorviTsvConverter&) = delete;

    // Converts `source` into observation files in `destination`. Called once per converter.
    ConversionResult Convert(const std::filesystem::path& source, const std::filesystem::path& destination);

    // Reads the header line from a freshly opened reader: recognises the dialect and fills the column
    // maps. Converted when the rows may be converted; the reader then stands at the first data row.
    ConversionResult ReadHeader(LineReader& reader);
    // Reads every further line as a data row and writes the observation files.
    ConversionResult ConvertRows(LineReader& reader, const std::filesystem::path& destination);

    // The column maps. ClearColumnMaps leaves the role names of the dialect alone.
    void ClearColumnMaps() { m_columns.Clear(); }
    // An index that is already present keeps its first entry.
    void AddAoiColumn(std::int32_t index, std::string_view aoiName) { m_columns.AddAoiColumn(index, aoiName); }
    void AddRoleColumn(std::int32_t index, TsvColumnRole role) { m_columns.AddRoleColumn(index, role); }
    bool IsAoiColumn(std::int32_t index) const { return m_columns.IsAoiColumn(index); }
    bool IsRoleColumn(std::int32_t index) const { return m_columns.IsRoleColumn(index); }
    std::string AoiNameOf(std::int32_t index) const { return std::string(m_columns.AoiNameOf(index)); }
    TsvColumnRole RoleOf(std::int32_t index) const { return m_columns.RoleOf(index); }
    std::size_t AoiColumnCount() const { return m_columns.AoiColumns().size(); }
    std::size_t RoleColumnCount() const { return m_columns.RoleColumns().size(); }

    TsvDialect Dialect() const { return m_dialect; }

private:
    // Tells the observer where and why, then returns `result`.
    ConversionResult Fail(std::uint64_t line, ConversionResult result, std::string_view reason);
    ConversionResult FailRead(const LineReader& reader);
    ConversionResult FailWrite(std::uint64_t line);

    ConversionObserver& m_observer;
    TsvColumnMap m_columns;  // AOI-hit columns and role columns, by column index
    std::map<std::string, TsvColumnRole, std::less<>> m_roleByName;
    CDorviObservationWriter m_writer;
    TsvDialect m_dialect = TsvDialect::None;
};
