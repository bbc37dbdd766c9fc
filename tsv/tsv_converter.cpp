#include "tsv/tsv_converter.h"

#include <cstdint>
#include <future>
#include <memory>
#include <optional>
#include <string>

#include "common/detail_text.h"
#include "common/handoff.h"
#include "common/second_core.h"
#include "reading/file_source.h"
#include "reading/line_reader.h"
#include "tsv/tsv_header.h"
#include "tsv/tsv_row_filter.h"
#include "tsv/tsv_row_scan.h"
#include "tsv/tsv_timestamp.h"

namespace vemox {
namespace {

// A source that the reading does not take a thread for is scanned where it is written too.
constexpr std::uint64_t kScanAsideAbove = FileSource::kBlocksWithoutThread * FileSource::kBlockSize;
// Files come often enough for the scan to move to a thread of its own when this many are opened within
// this many bytes of the source (an export of recordings of some 40 rows opens about 50 a MiB). Below
// that, the wake-ups of a third thread on two cores cost more than the overlap saves.
constexpr unsigned kOpensToMove = 16;
constexpr std::uint64_t kOpensWithin = std::uint64_t{1} << 20;
// A batch goes over once it holds this many entries or this many progress reports (1 MiB read): the
// writing keeps close behind the scan, and the observer hears of the progress about as often as it
// would without the thread, at one wake-up per batch at most.
constexpr std::size_t kEntriesPerBatch = 256;
constexpr std::size_t kProgressPerBatch = 4;
// Batches scanned and not yet written, at most: the scan waits beyond that.
constexpr std::size_t kBatchesAhead = 8;
using RowHandoff = Handoff<TsvRowChanges, kBatchesAhead>;

// Scans the rows up to the end of the data or a row that fails, recording into `changes` each one that
// opens a file or changes a hit. Whenever `due(changes)`, and once at the end, hands them to
// `hand(changes)`, which takes them (leaving `changes` empty) or returns false to stop the scan there.
// `opened`: a file has been opened; until then a change has nowhere to go.
template <class Due, class Hand>
void ScanRows(LineReader& reader, TsvRowScan& scan, TimestampText& timestamp, TsvRowChanges& changes, bool& opened,
              Due&& due, Hand&& hand) {
    LinePart part;
    while (reader.ReadLinePart(part)) {
        if (part.last) {
            scan.ScanRow(part.bytes);
        } else {
            // A row longer than a whole line, taken part by part; a row that the data cuts short is none.
            scan.BeginLongRow();
            scan.AddLongRowPart(part.bytes);
            while (!part.last && reader.ReadLinePart(part)) scan.AddLongRowPart(part.bytes);
            if (!part.last) break;
            if (!scan.EndLongRow()) {
                changes.AddValueTooLong(reader.LineNumber(), scan.TooLongRole());
                break;
            }
        }
        const bool opens = scan.RecordingChanged();
        const bool changed = (opens || opened) && scan.ChangeCount() > 0;
        if (opens || changed) {
            opened = true;
            const std::optional<std::string_view> time = changed ? timestamp.Text() : std::nullopt;
            changes.AddRow(reader.LineNumber(), scan, opens, changed, time, timestamp.Why());
            if (changed && !time) break;
        }
        if (due(changes) && !hand(changes)) return;
    }
    hand(changes);
}

// The progress of a reading on another thread, recorded among the rows' changes to be reported from
// the converting thread.
class ProgressInto final : public ConversionObserver {
public:
    explicit ProgressInto(TsvRowChanges& changes) : m_changes(changes) {}
    void OnProgress(std::uint64_t bytesRead, std::uint64_t bytesTotal) override {
        m_changes.AddProgress(bytesRead, bytesTotal);
    }

private:
    TsvRowChanges& m_changes;
};

}  // namespace

ConversionResult CDorviTsvConverter::FailWrite(std::uint64_t line) {
    m_writer.Close();
    return m_context.Fail(ConversionResult::CannotCreateTarget, line, m_writer.FailureReason());
}

ConversionResult CDorviTsvConverter::Convert(ByteSource& source, Destination& destination) {
    LineReader reader(source, m_context);
    TsvHeader header;
    if (const StepEnd end = ReadTsvHeader(reader, m_context, header)) return *end;
    return ConvertRows(reader, header, destination, source.Size());
}

ConversionResult CDorviTsvConverter::ConvertRows(LineReader& reader, const TsvHeader& header, Destination& destination,
                                                 std::uint64_t sourceSize) {
    TsvRowScan scan(header.columns);
    TimestampText timestamp(scan, header.roleColumnNames[static_cast<std::size_t>(TsvColumnRole::Timestamp)]);
    // Rows that repeat the row before in every respect that the scan looks at are passed over unread.
    reader.IndexLines(std::make_shared<TsvRowFilter>(header.columns));

    bool opened = false;
    bool moves = m_scanThread == ScanThread::Always;
    if (!moves) {
        const bool mayMove = m_scanThread == ScanThread::WhenFilesComeOften && sourceSize > kScanAsideAbove;
        if (const StepEnd end = ConvertRowsHere(reader, scan, timestamp, opened, header, destination, mayMove, moves))
            return *end;
    }
    if (moves) {
        if (const std::optional<ConversionResult> result =
                ConvertRowsAside(reader, scan, timestamp, opened, header, destination))
            return *result;
        // No thread to be had: the rest here.
        if (const StepEnd end = ConvertRowsHere(reader, scan, timestamp, opened, header, destination, false, moves))
            return *end;
    }
    return Finish(reader);
}

StepEnd CDorviTsvConverter::ConvertRowsHere(LineReader& reader, TsvRowScan& scan, TimestampText& timestamp,
                                            bool& opened, const TsvHeader& header, Destination& destination,
                                            bool mayMove, bool& moves) {
    moves = false;
    std::uint64_t paceFrom = 0;  // where the latest stretch of kOpensWithin bytes began
    unsigned opensInPace = 0;
    TsvRowChanges changes;
    StepEnd end;
    // Each row's lines are written as soon as it is scanned.
    ScanRows(
        reader, scan, timestamp, changes, opened, [](const TsvRowChanges& recorded) { return recorded.Size() > 0; },
        [&](TsvRowChanges& recorded) {
            for (std::size_t entry = 0; entry < recorded.Size() && !end; ++entry) {
                end = Apply(recorded, recorded[entry], header, destination);
                if (!mayMove || !recorded[entry].opens) continue;
                if (reader.BytesTaken() - paceFrom > kOpensWithin) {
                    paceFrom = reader.BytesTaken();
                    opensInPace = 0;
                }
                moves = ++opensInPace >= kOpensToMove && !reader.AtEnd();
            }
            recorded.Clear();
            return !end && !moves;
        });
    return end;
}

std::optional<ConversionResult> CDorviTsvConverter::ConvertRowsAside(LineReader& reader, TsvRowScan& scan,
                                                                     TimestampText& timestamp, bool opened,
                                                                     const TsvHeader& header,
                                                                     Destination& destination) {
    TsvRowChanges filling;
    ProgressInto progress(filling);
    // The scan's own context, which the reader reports to while it runs on the scan's thread.
    ConversionContext scanContext(progress, m_context.Cancel());
    scanContext.SetLineAtHand(m_context.LineAtHand());
    RowHandoff handoff;
    reader.ReportTo(scanContext);
    // Should this side end by an exception, the reader still reports to this side's context again once
    // the scan's thread is over (declared before that thread's future, which waits for it).
    struct ReportBack {
        LineReader& reader;
        ConversionContext& context;
        ~ReportBack() { reader.ReportTo(context); }
    } reportBack{reader, m_context};
    std::future<void> scanning = TryRunAside([&] {
        // However the scan ends, the writing side learns that no batch comes after the last.
        struct CloseAtEnd {
            RowHandoff& handoff;
            ~CloseAtEnd() { handoff.Close(); }
        } closeAtEnd{handoff};
        ScanRows(
            reader, scan, timestamp, filling, opened,
            [](const TsvRowChanges& recorded) {
                return recorded.Size() >= kEntriesPerBatch || recorded.ProgressReports() >= kProgressPerBatch;
            },
            [&](TsvRowChanges& recorded) { return handoff.Pass(recorded); });
    });
    if (!scanning.valid()) return std::nullopt;
    {
        // However this side ends (a failure, an exception), the scan stops at its next batch before its
        // thread is waited for.
        struct StopAtEnd {
            RowHandoff& handoff;
            ~StopAtEnd() { handoff.Stop(); }
        } stopAtEnd{handoff};
        TsvRowChanges batch;
        StepEnd end;
        while (!end && handoff.Take(batch)) {
            // A cancel ends the writing here, without carrying out what the scan recorded beyond it.
            if (m_context.CheckCancelled()) end = ConversionResult::Cancelled;
            for (std::size_t entry = 0; entry < batch.Size() && !end; ++entry)
                end = Apply(batch, batch[entry], header, destination);
        }
        handoff.Stop();
        scanning.wait();
        // The scan's thread has ended: the reader and what the scan noted are this side's now. Where the
        // writing ended first, the scan had run ahead of it: what it met there counts for nothing.
        reader.ReportTo(m_context);
        if (!end) {
            m_context.SetLineAtHand(scanContext.LineAtHand());
            if (scanContext.WasCancelled()) m_context.CheckCancelled();
        }
        scanning.get();  // passes on what the scan threw
        if (end) return *end;
    }
    return Finish(reader);
}

StepEnd CDorviTsvConverter::Apply(const TsvRowChanges& changes, const TsvRowChanges::Entry& entry,
                                  const TsvHeader& header, Destination& destination) {
    using Kind = TsvRowChanges::Kind;
    if (entry.kind == Kind::Progress) {
        m_context.Observer().OnProgress(entry.line, entry.total);
        return kGoOn;
    }
    m_context.SetLineAtHand(entry.line);
    if (entry.kind == Kind::ValueTooLong) return FailTooLongValue(header, entry.tooLong, entry.line);
    // The lines of one row go to the file in one write.
    m_writer.HoldLines();
    if (entry.opens) {
        const std::string_view date = changes.Opening<TsvColumnRole::Date>(entry);
        if (!m_writer.OpenFile(destination, changes.Opening<TsvColumnRole::Project>(entry), date,
                               changes.Opening<TsvColumnRole::Recording>(entry)))
            return FailWrite(entry.line);
        m_writer.WriteOpening(date, changes.Opening<TsvColumnRole::StartTime>(entry));
    }
    if (entry.kind == Kind::TimeUnreadable) {
        m_writer.Close();
        return m_context.Fail(ConversionResult::MalformedContent, entry.line, std::string(changes.Time(entry)));
    }
    if (entry.changeCount > 0) {
        const std::string_view time = changes.Time(entry);
        const std::string_view media = changes.Media(entry);
        for (std::size_t n = 0; n < entry.changeCount; ++n) {
            const TsvRowChanges::Change& change = changes.ChangeOf(entry, n);
            if (change.start) {
                m_writer.WriteStart(time, change.aoi, media, "");
            } else {
                m_writer.WriteStop(time, change.aoi, media, "");
            }
        }
    }
    m_writer.HandHeldLines();
    if (m_writer.HasFailed()) return FailWrite(entry.line);
    return kGoOn;
}

ConversionResult CDorviTsvConverter::Finish(const LineReader& reader) {
    if (!m_writer.Close()) return FailWrite(reader.LineNumber());
    return CheckSourceComplete(reader, m_context).value_or(ConversionResult::Converted);
}

ConversionResult CDorviTsvConverter::FailTooLongValue(const TsvHeader& header, TsvColumnRole role, std::uint64_t line) {
    m_writer.Close();
    return m_context.Fail(ConversionResult::MalformedContent, line,
                          "the " + QuoteForDetail(header.roleColumnNames[static_cast<std::size_t>(role)]) +
                              " value is longer than " + std::to_string(TsvLongRow::kLongestValue) +
                              " bytes, longer than any value of that column can be");
}

}  // namespace vemox
