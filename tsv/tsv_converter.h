#pragma once
// Converts one tab-separated export (".tsv") into observation files, one per run of rows of one
// recording. The header line names the dialect and the columns (tsv_header.h); every later line is a
// data row, whose changes of AOI hits become "Start" and "Stop" rows. Failures come back as codes, with
// their line and reason noted in the conversion's context.
//
// The rows are scanned into a record of what they ask of the files (TsvRowChanges), which the
// converting thread then carries out. Once a large source opens files often (an export of many short
// recordings, which spends most of its time creating them), the rest of it is scanned on a thread of
// its own, ahead of the writing: creating and writing the files then overlaps with the scan, and the
// converting core's cache holds what the system needs for the files instead of the rows. Every file,
// line, failure and progress report is the same either way, in the same order, and the observer hears
// from the converting thread only.

#include <cstdint>
#include <optional>

#include "common/conversion_context.h"
#include "reading/byte_source.h"
#include "reading/line_reader.h"
#include "tsv/tsv_header.h"
#include "tsv/tsv_row_changes.h"
#include "vemox/destination.h"
#include "vemox/outcome.h"
#include "writing/observation_writer.h"

namespace vemox {

class TsvRowScan;
class TimestampText;

class CDorviTsvConverter {
public:
    // Where the rows are scanned: on a thread of their own once a source of more than a few blocks
    // opens files often (the default), from the first row on (when a thread can be had), or never.
    enum class ScanThread { WhenFilesComeOften, Always, Never };

    explicit CDorviTsvConverter(ConversionContext& context, ScanThread scanThread = ScanThread::WhenFilesComeOften)
        : m_context(context), m_scanThread(scanThread) {}
    CDorviTsvConverter(const CDorviTsvConverter&) = delete;
    CDorviTsvConverter& operator=(const CDorviTsvConverter&) = delete;

    // Converts `source` into observation files in `destination`. Called once per converter.
    ConversionResult Convert(ByteSource& source, Destination& destination);

private:
    // Reads every line after the header as a data row and writes the observation files.
    ConversionResult ConvertRows(LineReader& reader, const TsvHeader& header, Destination& destination,
                                 std::uint64_t sourceSize);
    // Scans rows and writes their lines on this thread, up to the end of the data or a failure; with
    // `mayMove`, only until files come so often that the scan is worth a thread of its own (`moves` then
    // says so). `opened`: a file has been opened, on this thread or before.
    StepEnd ConvertRowsHere(LineReader& reader, TsvRowScan& scan, TimestampText& timestamp, bool& opened,
                            const TsvHeader& header, Destination& destination, bool mayMove, bool& moves);
    // The rest of the rows with the scan on a thread of its own, the files written here; nothing (and
    // nothing done) when no thread could be had.
    std::optional<ConversionResult> ConvertRowsAside(LineReader& reader, TsvRowScan& scan, TimestampText& timestamp,
                                                     bool opened, const TsvHeader& header, Destination& destination);
    // Carries out the recorded entry: goes on, or ends the conversion with its result.
    StepEnd Apply(const TsvRowChanges& changes, const TsvRowChanges::Entry& entry, const TsvHeader& header,
                  Destination& destination);
    // Once the rows are done: closes the last file and tells whether the whole source was read.
    ConversionResult Finish(const LineReader& reader);
    ConversionResult FailWrite(std::uint64_t line);
    ConversionResult FailTooLongValue(const TsvHeader& header, TsvColumnRole role, std::uint64_t line);

    ConversionContext& m_context;
    ScanThread m_scanThread;
    CDorviObservationWriter m_writer;
};

}  // namespace vemox
