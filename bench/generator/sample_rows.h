#pragma once
// One row per sample of one recording (300 Hz; glasses: 50 Hz, with rows of their motion sensors
// after each), in the columns that a list describes. Both export kinds write their sample rows with it:
// the ".tsv" exports as their data rows, the ".vexo" export as its "[Data]" rows.

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "bench/generator/eye_movements.h"
#include "bench/generator/random.h"
#include "bench/generator/recordings.h"
#include "bench/generator/scene.h"
#include "bench/generator/text_sink.h"

namespace benchgen {

// What a column holds, row by row.
enum class Kind : std::uint8_t {
    Fixed,  // the same text on every row (`text`)
    Empty,  // a column that this study never fills
    Participant,
    Recording,    // the recording's name
    RecordingId,  // the recording's number
    Date,
    Duration,  // of the whole recording, ms
    Project,
    Media,        // the name of the picture on screen
    MediaId,      // its number
    MediaNumber,  // position or size of the picture: `center`
    Timestamp,    // ms since the start of the recording (of the row: sensor rows come a little later)
    LocalTime,    // the time of day: of each sample, or of the start (`RowStyle`)
    TrackerTime,  // µs on the tracker's clock
    EventIndex,   // sparse: the running number of an event of `group`
    EventText,    // sparse: `text` on rows with an event of `group`
    EventNumber,  // sparse: center +- spread on rows with an event of `group`
    FixationIndex,
    SaccadeIndex,
    MovementType,
    MovementDuration,
    FixationX,
    FixationY,
    SaccadeNumber,  // amplitude or direction during saccades: 0 to `spread`
    SampleIndex,
    GazeX,  // gaze on the screen: pixels * perMillion / 10^6 + center, with `decimals` (gaze rows only)
    GazeY,
    Measure,   // a reading of its own: center +- spread, with `decimals`
    Validity,  // 0 (found) or 4 (lost)
    AoiHit,    // "1" or "0", empty where the picture does not hold the AOI; `group` is the AOI
    Sensor,    // the name of the row's sensor
    Motion,    // center +- spread, with `decimals`, on rows of the sensor `group` (a RowSensor)
};

enum class Eye : std::uint8_t { None, Left, Right, Both };

enum EventGroup : std::uint8_t { kNoEvent, kMouse, kKey, kStudio, kExternal, kEventGroups };

struct Column {
    Kind kind;
    std::string_view id;    // compact name, or the ID of a ".vexo" column
    std::string_view name;  // spaced name, or the user-friendly name of a ".vexo" column
    Eye eye = Eye::None;
    std::int32_t center = 0;
    std::int32_t spread = 0;
    std::int32_t perMillion = 1000000;  // gaze columns: units of the column per pixel, times 10^6
    std::uint8_t decimals = 0;
    std::uint16_t group = 0;
    std::string_view text = {};
};

struct RowStyle {
    char decimalPoint = '.';
    bool clockOnEveryRow = true;  // LocalTime: each sample's time, or the start time on every row
};

class SampleRowWriter {
public:
    // Keeps references to `columns`, `plan` and `scene`, which must outlive it.
    SampleRowWriter(TextSink& out, const std::vector<Column>& columns, RowStyle style, std::uint64_t seed,
                    std::uint32_t recordingIndex, const RecordingPlan& plan, std::uint32_t pace = kUsualPace,
                    const Scene& scene = UsualScene());
    void WriteRows();

private:
    bool Found(Eye eye) const { return eye == Eye::None || m_eye.Segment().state != EyeState::Lost; }
    // Milliseconds of `samples` samples at the scene's rate (at 300 Hz: 0, 3, 6, 10, 13, ...).
    std::uint64_t Milliseconds(std::uint64_t samples) const { return samples * 1000 / m_scene.samplesPerSecond; }
    void WriteRow(std::size_t rowOfSample);

    TextSink& m_out;
    const std::vector<Column>& m_columns;
    RowStyle m_style;
    std::uint32_t m_recordingIndex;
    const RecordingPlan& m_plan;
    const Scene& m_scene;
    Random m_random;
    EyeMovements m_eye;
    MediaSchedule m_media;
    std::vector<HitRuns> m_hits;
    std::uint64_t m_sample = 0;
    std::uint8_t m_event = kNoEvent;
    std::array<std::uint64_t, kEventGroups> m_eventCounts{};
};

// The seeds of a recording's simulated eye, picture schedule and AOI hits, shared by every part of an
// export that tells of them.
inline std::uint64_t EyeSeed(std::uint64_t seed, std::uint32_t recording) { return SubSeed(seed, 3, recording); }
inline std::uint64_t MediaSeed(std::uint64_t seed, std::uint32_t recording) { return SubSeed(seed, 4, recording); }
inline std::uint64_t HitSeed(std::uint64_t seed, std::uint32_t recording, std::size_t aoi) {
    // The first 64 AOIs as when there were never more than 16; beyond, streams of their own.
    return aoi < 64 ? SubSeed(seed, 5, recording * 64ULL + aoi) : SubSeed(seed, 7, recording * 65536ULL + aoi);
}

// Average bytes of one sample's rows (one row but with sensor rows), measured on a short recording of
// the same seed.
std::uint64_t MeasureBytesPerRow(const std::vector<Column>& columns, RowStyle style, std::uint64_t seed,
                                 std::uint32_t pace = kUsualPace, const Scene& scene = UsualScene());

}  // namespace benchgen
