/*
 * Writes the rows of one recording's samples. WriteRows walks the plan's samples, draws at most
 * one event for each, writes one row per entry of the scene's rowsPerSample through WriteRow, and
 * only then steps the eye, picture and per-AOI hit simulations to the next sample. As a result,
 * every row of a sample shares the same segment, picture, hit state and event. WriteRow fills the
 * columns left to right from that state and from m_random. MeasureBytesPerRow runs the same writer
 * into a counting sink.
 */
#include "bench/generator/sample_rows.h"

#include <algorithm>

namespace benchgen {

// Each simulation gets its own seed, derived from the export seed and the recording index alone,
// apart from m_random, which feeds the per-row numbers.
SampleRowWriter::SampleRowWriter(TextSink& out, const std::vector<Column>& columns, RowStyle style, std::uint64_t seed,
                                 std::uint32_t recordingIndex, const RecordingPlan& plan, std::uint32_t pace,
                                 const Scene& scene)
    : m_out(out),
      m_columns(columns),
      m_style(style),
      m_recordingIndex(recordingIndex),
      m_plan(plan),
      m_scene(scene),
      m_random(SubSeed(seed, 2, recordingIndex)),
      m_eye(EyeSeed(seed, recordingIndex), pace),
      m_media(MediaSeed(seed, recordingIndex), scene.aoisOnMedia, scene.samplesPerSecond) {
    // One HitRuns per AOI in the scene's order, so an AoiHit column's group indexes m_hits
    // directly.
    for (std::size_t aoi = 0; aoi < scene.aoiNames.size(); ++aoi)
        m_hits.emplace_back(HitSeed(seed, recordingIndex, aoi), pace);
}

void SampleRowWriter::WriteRows() {
    for (m_sample = 0; m_sample < m_plan.samples; ++m_sample) {
        // Now and then a row also carries a mouse click, a key press or another event.
        m_event = m_random.Chance(700) ? static_cast<std::uint8_t>(m_random.Between(1, kEventGroups - 1))
                                       : static_cast<std::uint8_t>(kNoEvent);
        // The count rises before the rows are written, so the first event of a group shows index
        // 1, and every row of that sample shows it.
        if (m_event != kNoEvent) ++m_eventCounts[m_event];
        for (std::size_t row = 0; row < m_scene.rowsPerSample.size(); ++row) WriteRow(row);
        // Advancing only after all rows: a glasses sample's gaze, gyroscope and accelerometer rows
        // all see the same segment and picture.
        m_eye.NextSample();
        m_media.NextSample();
        for (HitRuns& hit : m_hits) hit.NextSample();
    }
}

void SampleRowWriter::WriteRow(std::size_t rowOfSample) {
    const RowSensor sensor = m_scene.rowsPerSample[rowOfSample];
    // At 300 Hz, sample 4 is at 4000 / 300 = 13 ms. At 50 Hz with row offset 3, sample 4 gives 80
    // + 3 = 83 ms.
    const std::uint64_t milliseconds = Milliseconds(m_sample) + m_scene.rowOffsets[rowOfSample];
    const EyeSegment& segment = m_eye.Segment();
    // Both jitters are drawn on every row, whether or not a gaze column uses them.
    const std::int32_t jitterX = m_eye.Jitter();
    const std::int32_t jitterY = m_eye.Jitter();
    const char point = m_style.decimalPoint;
    bool first = true;
    // m_random is drawn cell by cell in column order, so adding, removing or reordering a column
    // changes every later random cell.
    for (const Column& column : m_columns) {
        if (!first) m_out.Tab();
        first = false;
        switch (column.kind) {
            case Kind::Fixed: m_out.Text(column.text); break;
            case Kind::Empty: break;
            case Kind::Participant: m_out.Text(m_plan.participant); break;
            case Kind::Recording: m_out.Text(m_plan.name); break;
            case Kind::RecordingId: m_out.Unsigned(m_recordingIndex + 1); break;
            case Kind::Date: m_out.Text(m_plan.date); break;
            case Kind::Duration: m_out.Unsigned(Milliseconds(m_plan.samples)); break;
            case Kind::Project: m_out.Text(kProjectName); break;
            case Kind::Media: m_out.Text(kMediaNames[m_media.Current()]); break;
            case Kind::MediaId: m_out.Unsigned(m_media.Current() + 1); break;
            case Kind::MediaNumber: m_out.Signed(column.center); break;
            case Kind::Timestamp: m_out.Unsigned(milliseconds); break;
            case Kind::LocalTime:
                m_out.ClockTime(m_plan.startMilliseconds + (m_style.clockOnEveryRow ? milliseconds : 0));
                break;
            case Kind::TrackerTime:
                // For example, sample 3 at 300 Hz adds 3 * 1000000 / 300 = 10000 µs to the
                // constant.
                m_out.Unsigned(2718281828ULL + m_sample * 1000000 / m_scene.samplesPerSecond);
                break;
            case Kind::EventIndex:
                // Event cells stay empty except on rows of a sample whose drawn event is this
                // column's group.
                if (m_event == column.group) m_out.Unsigned(m_eventCounts[column.group]);
                break;
            case Kind::EventText:
                if (m_event == column.group) m_out.Text(column.text);
                break;
            case Kind::EventNumber:
                if (m_event == column.group)
                    m_out.Signed(column.center + m_random.Between(-column.spread, column.spread));
                break;
            case Kind::FixationIndex:
                if (segment.state == EyeState::Fixation) m_out.Unsigned(segment.fixationIndex);
                break;
            case Kind::SaccadeIndex:
                if (segment.state == EyeState::Saccade) m_out.Unsigned(segment.saccadeIndex);
                break;
            case Kind::MovementType:
                m_out.Text(segment.state == EyeState::Fixation  ? "Fixation"
                           : segment.state == EyeState::Saccade ? "Saccade"
                                                                : "Unclassified");
                break;
            case Kind::MovementDuration: m_out.Unsigned(Milliseconds(segment.samples)); break;
            case Kind::FixationX:
                if (segment.state == EyeState::Fixation) m_out.Signed(segment.x);
                break;
            case Kind::FixationY:
                if (segment.state == EyeState::Fixation) m_out.Signed(segment.y);
                break;
            case Kind::SaccadeNumber:
                if (segment.state == EyeState::Saccade)
                    m_out.Fixed(m_random.Between(0, column.spread), column.decimals, point);
                break;
            case Kind::SampleIndex: m_out.Unsigned(m_sample); break;
            case Kind::GazeX:
            case Kind::GazeY:
                // Filled only on gaze rows while the eye is found. Eye::None always counts as
                // found.
                if (sensor == RowSensor::Gaze && Found(column.eye)) {
                    const std::int64_t pixels = column.kind == Kind::GazeX ? segment.x + jitterX : segment.y + jitterY;
                    // Scaling by perMillion and then 10^decimals, and dividing by 10^6, gives
                    // units of the last decimal. For GazePointLeftX (ADCSmm), with perMillion
                    // 265000, decimals 1, center 10 and 100 pixels: 100 * 265000 * 10 / 10^6 =
                    // 265, plus 10 gives 275, then up to 3 either way, printed as 27.5.
                    std::int64_t scaled = pixels * column.perMillion;
                    for (int i = 0; i < column.decimals; ++i) scaled *= 10;
                    m_out.Fixed(scaled / 1000000 + column.center + m_random.Between(-3, 3), column.decimals, point);
                }
                break;
            case Kind::Measure:
                if (Found(column.eye)) {
                    m_out.Fixed(column.center + m_random.Between(-column.spread, column.spread), column.decimals,
                                point);
                }
                break;
            case Kind::Validity: m_out.Char(Found(column.eye) ? '0' : '4'); break;
            case Kind::AoiHit:
                // A picture that does not hold the AOI leaves the cell empty.
                if (m_scene.Holds(m_media.Current(), column.group)) m_out.Char(m_hits[column.group].Hit() ? '1' : '0');
                break;
            case Kind::Sensor:
                m_out.Text(sensor == RowSensor::Gaze        ? "Eye Tracker"
                           : sensor == RowSensor::Gyroscope ? "Gyroscope"
                                                            : "Accelerometer");
                break;
            case Kind::Motion:
                // group holds a RowSensor value, so a gyroscope column is filled only on gyroscope
                // rows.
                if (static_cast<std::uint16_t>(sensor) == column.group) {
                    m_out.Fixed(column.center + m_random.Between(-column.spread, column.spread), column.decimals,
                                point);
                }
                break;
        }
    }
    m_out.EndLine();
}

std::uint64_t MeasureBytesPerRow(const std::vector<Column>& columns, RowStyle style, std::uint64_t seed,
                                 std::uint32_t pace, const Scene& scene) {
    // With neither file nor string, the sink only counts, yet Written() still sums every byte.
    TextSink counter(static_cast<std::FILE*>(nullptr));
    const std::vector<RecordingPlan> sample = PlanRecordings(seed, 1, 6000);
    SampleRowWriter(counter, columns, style, seed, 0, sample[0], pace, scene).WriteRows();
    // Bytes per sample, with all of its sensor rows. At least 1, so callers can divide by it.
    return std::max<std::uint64_t>(1, counter.Written() / sample[0].samples);
}

}  // namespace benchgen
