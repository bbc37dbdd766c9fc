/*
 * Writes a tab-separated eye-tracking export of roughly a chosen size. WriteTsvExport builds the
 * scene from the options and assembles the columns through MakeLayout: one of three fixed tables,
 * then an AOI-hit column per AOI, then any repeated trailing columns. It then writes the header
 * with WriteHeader and the rows recording by recording with SampleRowWriter. Size comes from
 * measuring one sample's bytes on a short run with the same columns, style, seed and scene. The
 * two dialects differ in header names, the AOI-hit header form, the decimal point and the
 * time-of-day column.
 */
#include "bench/generator/tsv_export.h"

#include <algorithm>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "bench/generator/recordings.h"
#include "bench/generator/sample_rows.h"
#include "bench/generator/scene.h"

namespace benchgen {

namespace {

// About 94 columns of an export, in the order such exports have them; the AOI-hit columns follow.
const std::vector<Column>& BaseColumns() {
    // Fields are positional: kind, id, name, eye, center, spread, perMillion, decimals, group,
    // text; a Fixed column spells out the defaults to reach its text. Numbers are in units of the
    // last decimal: PupilLeft 320, 40 with 2 decimals prints about 3.20, off by up to 0.40.
    // SaccadicAmplitude prints 0.00 to 20.00. The MCSnorm gaze columns scale by 521 and 926 per
    // million with 4 decimals, so a gaze at 960, 540 prints about 0.5001 and 0.5000.
    static const std::vector<Column> columns = {
        {Kind::Fixed, "ExportDate", "Export date", Eye::None, 0, 0, 1000000, 0, 0, "12/03/2021"},
        {Kind::Participant, "ParticipantName", "Participant name"},
        {Kind::Recording, "RecordingName", "Recording name"},
        {Kind::Date, "RecordingDate", "Recording date"},
        {Kind::Duration, "RecordingDuration", "Recording duration"},
        {Kind::Fixed, "RecordingResolution", "Recording resolution", Eye::None, 0, 0, 1000000, 0, 0, "1920 x 1080"},
        {Kind::Project, "MarvoProjectName", "Project name"},
        {Kind::Fixed, "PresentationSequence", "Presentation sequence", Eye::None, 0, 0, 1000000, 0, 0,
         "Shelf sequence"},
        {Kind::Fixed, "FixationFilter", "Eye movement filter", Eye::None, 0, 0, 1000000, 0, 0, "Velocity threshold"},
        {Kind::Media, "MediaName", "Recording media name"},
        {Kind::MediaNumber, "MediaPosX (ADCSpx)", "Presented media position X (DACSpx)", Eye::None, 0},
        {Kind::MediaNumber, "MediaPosY (ADCSpx)", "Presented media position Y (DACSpx)", Eye::None, 0},
        {Kind::MediaNumber, "MediaWidth", "Presented media width", Eye::None, 1920},
        {Kind::MediaNumber, "MediaHeight", "Presented media height", Eye::None, 1080},
        {Kind::Empty, "SegmentName", "Segment name"},
        {Kind::Empty, "SegmentStart", "Segment start"},
        {Kind::Empty, "SegmentEnd", "Segment end"},
        {Kind::Empty, "SegmentDuration", "Segment duration"},
        {Kind::Empty, "SceneName", "Scene name"},
        {Kind::Empty, "SceneSegmentStart", "Scene segment start"},
        {Kind::Empty, "SceneSegmentEnd", "Scene segment end"},
        {Kind::Empty, "SceneSegmentDuration", "Scene segment duration"},
        {Kind::Timestamp, "RecordingTimestamp", "Recording timestamp"},
        {Kind::LocalTime, "LocalTimeStamp", "Recording start time"},
        {Kind::TrackerTime, "EyeTrackerTimestamp", "Eyetracker timestamp"},
        {Kind::EventIndex, "MouseEventIndex", "Mouse event index", Eye::None, 0, 0, 1000000, 0, kMouse},
        {Kind::EventText, "MouseEvent", "Mouse event", Eye::None, 0, 0, 1000000, 0, kMouse, "Left"},
        {Kind::EventNumber, "MouseEventX (ADCSpx)", "Mouse position X (DACSpx)", Eye::None, 960, 900, 1000000, 0,
         kMouse},
        {Kind::EventNumber, "MouseEventY (ADCSpx)", "Mouse position Y (DACSpx)", Eye::None, 540, 500, 1000000, 0,
         kMouse},
        {Kind::EventNumber, "MouseEventX (MCSpx)", "Mouse position X (MCSpx)", Eye::None, 960, 900, 1000000, 0, kMouse},
        {Kind::EventNumber, "MouseEventY (MCSpx)", "Mouse position Y (MCSpx)", Eye::None, 540, 500, 1000000, 0, kMouse},
        {Kind::EventIndex, "KeyPressEventIndex", "Key press event index", Eye::None, 0, 0, 1000000, 0, kKey},
        {Kind::EventText, "KeyPressEvent", "Key press event", Eye::None, 0, 0, 1000000, 0, kKey, "Space"},
        {Kind::EventIndex, "StudioEventIndex", "Presenter event index", Eye::None, 0, 0, 1000000, 0, kStudio},
        {Kind::EventText, "StudioEvent", "Presenter event", Eye::None, 0, 0, 1000000, 0, kStudio, "ImageStart"},
        {Kind::EventText, "StudioEventData", "Presenter event value", Eye::None, 0, 0, 1000000, 0, kStudio,
         "Shelf_front.jpg"},
        {Kind::EventIndex, "ExternalEventIndex", "External event index", Eye::None, 0, 0, 1000000, 0, kExternal},
        {Kind::EventText, "ExternalEvent", "External event", Eye::None, 0, 0, 1000000, 0, kExternal, "TTL"},
        {Kind::EventNumber, "ExternalEventValue", "External event value", Eye::None, 128, 127, 1000000, 0, kExternal},
        {Kind::Empty, "EventMarkerValue", "Event marker value"},
        {Kind::FixationIndex, "FixationIndex", "Eye movement type index"},
        {Kind::SaccadeIndex, "SaccadeIndex", "Saccade index"},
        {Kind::MovementType, "GazeEventType", "Eye movement type"},
        {Kind::MovementDuration, "GazeEventDuration", "Gaze event duration"},
        {Kind::FixationX, "FixationPointX (MCSpx)", "Fixation point X"},
        {Kind::FixationY, "FixationPointY (MCSpx)", "Fixation point Y"},
        {Kind::SaccadeNumber, "SaccadicAmplitude", "Saccadic amplitude", Eye::None, 0, 2000, 1000000, 2},
        {Kind::SaccadeNumber, "AbsoluteSaccadicDirection", "Absolute saccadic direction", Eye::None, 0, 36000, 1000000,
         2},
        {Kind::SaccadeNumber, "RelativeSaccadicDirection", "Relative saccadic direction", Eye::None, 0, 36000, 1000000,
         2},
        {Kind::SampleIndex, "GazePointIndex", "Gaze point index"},
        {Kind::GazeX, "GazePointLeftX (ADCSpx)", "Gaze point left X (DACSpx)", Eye::Left, -4},
        {Kind::GazeY, "GazePointLeftY (ADCSpx)", "Gaze point left Y (DACSpx)", Eye::Left, 3},
        {Kind::Measure, "CamLeftX", "Camera position left X", Eye::Left, 3100, 600, 1000000, 4},
        {Kind::Measure, "CamLeftY", "Camera position left Y", Eye::Left, 5200, 600, 1000000, 4},
        {Kind::Measure, "DistanceLeft", "Eye distance left", Eye::Left, 6400, 300, 1000000, 1},
        {Kind::Measure, "PupilLeft", "Pupil diameter left", Eye::Left, 320, 40, 1000000, 2},
        {Kind::Validity, "ValidityLeft", "Validity left", Eye::Left},
        {Kind::GazeX, "GazePointRightX (ADCSpx)", "Gaze point right X (DACSpx)", Eye::Right, 5},
        {Kind::GazeY, "GazePointRightY (ADCSpx)", "Gaze point right Y (DACSpx)", Eye::Right, -2},
        {Kind::Measure, "CamRightX", "Camera position right X", Eye::Right, 6900, 600, 1000000, 4},
        {Kind::Measure, "CamRightY", "Camera position right Y", Eye::Right, 5150, 600, 1000000, 4},
        {Kind::Measure, "DistanceRight", "Eye distance right", Eye::Right, 6350, 300, 1000000, 1},
        {Kind::Measure, "PupilRight", "Pupil diameter right", Eye::Right, 315, 40, 1000000, 2},
        {Kind::Validity, "ValidityRight", "Validity right", Eye::Right},
        {Kind::GazeX, "GazePointX (ADCSpx)", "Gaze point X (DACSpx)", Eye::Both, 0},
        {Kind::GazeY, "GazePointY (ADCSpx)", "Gaze point Y (DACSpx)", Eye::Both, 0},
        {Kind::GazeX, "GazePointX (MCSpx)", "Gaze point X", Eye::Both, 0},
        {Kind::GazeY, "GazePointY (MCSpx)", "Gaze point Y", Eye::Both, 0},
        {Kind::GazeX, "GazePointLeftX (ADCSmm)", "Gaze point left X (DACSmm)", Eye::Left, 10, 0, 265000, 1},
        {Kind::GazeY, "GazePointLeftY (ADCSmm)", "Gaze point left Y (DACSmm)", Eye::Left, 10, 0, 265000, 1},
        {Kind::GazeX, "GazePointRightX (ADCSmm)", "Gaze point right X (DACSmm)", Eye::Right, -10, 0, 265000, 1},
        {Kind::GazeY, "GazePointRightY (ADCSmm)", "Gaze point right Y (DACSmm)", Eye::Right, -10, 0, 265000, 1},
        {Kind::GazeX, "StrictAverageGazePointX (ADCSmm)", "Gaze point average X (DACSmm)", Eye::Both, 0, 0, 265000, 1},
        {Kind::GazeY, "StrictAverageGazePointY (ADCSmm)", "Gaze point average Y (DACSmm)", Eye::Both, 0, 0, 265000, 1},
        {Kind::Measure, "EyePosLeftX (ADCSmm)", "Eye position left X (DACSmm)", Eye::Left, 1905, 150, 1000000, 1},
        {Kind::Measure, "EyePosLeftY (ADCSmm)", "Eye position left Y (DACSmm)", Eye::Left, 1430, 150, 1000000, 1},
        {Kind::Measure, "EyePosLeftZ (ADCSmm)", "Eye position left Z (DACSmm)", Eye::Left, 6420, 200, 1000000, 1},
        {Kind::Measure, "EyePosRightX (ADCSmm)", "Eye position right X (DACSmm)", Eye::Right, 2540, 150, 1000000, 1},
        {Kind::Measure, "EyePosRightY (ADCSmm)", "Eye position right Y (DACSmm)", Eye::Right, 1425, 150, 1000000, 1},
        {Kind::Measure, "EyePosRightZ (ADCSmm)", "Eye position right Z (DACSmm)", Eye::Right, 6380, 200, 1000000, 1},
        {Kind::Measure, "GazeDirectionLeftX", "Gaze direction left X", Eye::Left, 0, 3000, 1000000, 5},
        {Kind::Measure, "GazeDirectionLeftY", "Gaze direction left Y", Eye::Left, 0, 3000, 1000000, 5},
        {Kind::Measure, "GazeDirectionLeftZ", "Gaze direction left Z", Eye::Left, -99000, 900, 1000000, 5},
        {Kind::Measure, "GazeDirectionRightX", "Gaze direction right X", Eye::Right, 0, 3000, 1000000, 5},
        {Kind::Measure, "GazeDirectionRightY", "Gaze direction right Y", Eye::Right, 0, 3000, 1000000, 5},
        {Kind::Measure, "GazeDirectionRightZ", "Gaze direction right Z", Eye::Right, -99000, 900, 1000000, 5},
        {Kind::GazeX, "GazePointX (MCSnorm)", "Gaze point X (MCSnorm)", Eye::Both, 0, 0, 521, 4},
        {Kind::GazeY, "GazePointY (MCSnorm)", "Gaze point Y (MCSnorm)", Eye::Both, 0, 0, 926, 4},
        {Kind::Measure, "PupilDiameterFiltered", "Pupil diameter filtered", Eye::Both, 318, 30, 1000000, 2},
        {Kind::Validity, "ValidityFiltered", "Validity filtered", Eye::Both},
        {Kind::Empty, "SensorTimestamp", "Sensor timestamp"},
        {Kind::Empty, "GyroX", "Gyro X"},
        {Kind::Empty, "GyroY", "Gyro Y"},
        {Kind::Empty, "GyroZ", "Gyro Z"},
        {Kind::Empty, "AccelerometerX", "Accelerometer X"},
        {Kind::Empty, "AccelerometerY", "Accelerometer Y"},
        {Kind::Empty, "AccelerometerZ", "Accelerometer Z"},
    };
    // Built once on first use; MakeLayout copies it before appending.
    return columns;
}

// Only the columns the converter reads, in the order of the full exports.
const std::vector<Column>& NarrowColumns() {
    // None of these six columns draws from m_random.
    static const std::vector<Column> columns = {
        {Kind::Recording, "RecordingName", "Recording name"},
        {Kind::Date, "RecordingDate", "Recording date"},
        {Kind::Project, "MarvoProjectName", "Project name"},
        {Kind::Media, "MediaName", "Recording media name"},
        {Kind::Timestamp, "RecordingTimestamp", "Recording timestamp"},
        {Kind::LocalTime, "LocalTimeStamp", "Recording start time"},
    };
    return columns;
}

// A glasses export: gaze rows and motion-sensor rows in the same columns, each filling its own.
const std::vector<Column>& SensorColumns() {
    // RowSensor values as group numbers; constexpr so the static table can use them.
    constexpr auto kGyro = static_cast<std::uint16_t>(RowSensor::Gyroscope);
    constexpr auto kAccelerometer = static_cast<std::uint16_t>(RowSensor::Accelerometer);
    // AccelerometerY prints about -9.81, off by up to 0.60. Gaze cells stay empty on motion rows,
    // and motion cells on gaze rows.
    static const std::vector<Column> columns = {
        {Kind::Timestamp, "RecordingTimestamp", "Recording timestamp"},
        {Kind::Project, "MarvoProjectName", "Project name"},
        {Kind::Recording, "RecordingName", "Recording name"},
        {Kind::Date, "RecordingDate", "Recording date"},
        {Kind::LocalTime, "LocalTimeStamp", "Recording start time"},
        {Kind::Media, "MediaName", "Recording media name"},
        {Kind::Sensor, "Sensor", "Sensor"},
        {Kind::GazeX, "GazePointX (MCSpx)", "Gaze point X", Eye::Both, 0},
        {Kind::GazeY, "GazePointY (MCSpx)", "Gaze point Y", Eye::Both, 0},
        {Kind::Motion, "GyroX", "Gyro X", Eye::None, 0, 2000, 1000000, 2, kGyro},
        {Kind::Motion, "GyroY", "Gyro Y", Eye::None, 0, 2000, 1000000, 2, kGyro},
        {Kind::Motion, "GyroZ", "Gyro Z", Eye::None, 0, 2000, 1000000, 2, kGyro},
        {Kind::Motion, "AccelerometerX", "Accelerometer X", Eye::None, 0, 100, 1000000, 2, kAccelerometer},
        {Kind::Motion, "AccelerometerY", "Accelerometer Y", Eye::None, -981, 60, 1000000, 2, kAccelerometer},
        {Kind::Motion, "AccelerometerZ", "Accelerometer Z", Eye::None, 0, 100, 1000000, 2, kAccelerometer},
    };
    return columns;
}

// Columns that some exports have after their AOI-hit columns; more than these repeat them, numbered.
const std::vector<Column>& AfterColumns() {
    // Twelve columns. MakeLayout takes the first afterAoiColumns of them, starting over with
    // numbered names past the twelfth.
    static const std::vector<Column> columns = {
        {Kind::Fixed, "PresentedStimulusName", "Presented Stimulus name", Eye::None, 0, 0, 1000000, 0, 0,
         "Shelf sequence"},
        {Kind::Media, "PresentedMediaName", "Presented Media name"},
        {Kind::MediaNumber, "PresentedMediaWidth", "Presented Media width", Eye::None, 1920},
        {Kind::MediaNumber, "PresentedMediaHeight", "Presented Media height", Eye::None, 1080},
        {Kind::MediaNumber, "ClientAreaPositionX (ADCSpx)", "Client area position X (DACSpx)", Eye::None, 0},
        {Kind::MediaNumber, "ClientAreaPositionY (ADCSpx)", "Client area position Y (DACSpx)", Eye::None, 0},
        {Kind::MediaNumber, "ViewportPosX", "Viewport position X", Eye::None, 0},
        {Kind::MediaNumber, "ViewportPosY", "Viewport position Y", Eye::None, 0},
        {Kind::MediaNumber, "ViewportWidth", "Viewport width", Eye::None, 1920},
        {Kind::MediaNumber, "ViewportHeight", "Viewport height", Eye::None, 1080},
        {Kind::FixationIndex, "EyeMovementTypeIndex", "Eye movement type index"},
        {Kind::Empty, "Ungrouped", "Ungrouped"},
    };
    return columns;
}

// The columns of one shape, and the texts of the names made up for it.
struct Layout {
    // Repeated columns view strings in names, so these columns are usable only while their Layout
    // lives.
    std::vector<Column> columns;
    // A deque, since appending a name leaves the earlier names, already viewed by columns, where
    // they are.
    std::deque<std::string> names;
};

Layout MakeLayout(const ExportOptions& options, const Scene& scene) {
    Layout layout;
    // A copy of the chosen table, so the appends below leave the shared static one untouched;
    // Uniform and every other shape take BaseColumns.
    layout.columns = options.shape == TsvShape::Narrow   ? NarrowColumns()
                     : options.shape == TsvShape::Sensor ? SensorColumns()
                                                         : BaseColumns();
    for (std::size_t aoi = 0; aoi < scene.aoiNames.size(); ++aoi) {
        // group is the AOI's index into scene.aoiNames and m_hits. id and name stay empty, as
        // WriteHeader takes AOI headers from the scene.
        layout.columns.push_back({Kind::AoiHit, {}, {}, Eye::None, 0, 0, 1000000, 0, static_cast<std::uint16_t>(aoi)});
    }
    const std::vector<Column>& after = AfterColumns();
    for (std::uint32_t i = 0; i < options.afterAoiColumns; ++i) {
        // With afterAoiColumns 26: i 0 to 11 take the table as it is, i 12 becomes
        // "PresentedStimulusName 2", and i 25 becomes "PresentedMediaName 3".
        Column column = after[i % after.size()];
        if (i >= after.size()) {
            const std::string number = " " + std::to_string(i / after.size() + 1);
            // emplace_back returns the stored string, so id and name view text owned by
            // layout.names.
            column.id = layout.names.emplace_back(std::string(column.id) + number);
            column.name = layout.names.emplace_back(std::string(column.name) + number);
        }
        layout.columns.push_back(column);
    }
    return layout;
}

// The names of a spaced export's columns as newer analysis suites write them: times with their unit, the
// media in the "Presented Media name" column.
std::string_view NewerName(std::string_view name) {
    // Only these four names change; every other name passes through as it is. Compact headers
    // never come here.
    if (name == "Recording timestamp") return "Recording timestamp [ms]";
    if (name == "Recording duration") return "Recording duration [ms]";
    if (name == "Eyetracker timestamp") return "Eyetracker timestamp [\xCE\xBCs]";
    if (name == "Recording media name") return "Presented Media name";
    return name;
}

// Uses the same tab rule as WriteRow, so the header has as many cells as each row. An AOI named X
// reads "AOI[X]Hit" in compact exports and "AOI hit [X]" in spaced ones.
void WriteHeader(TextSink& out, const std::vector<Column>& columns, const Scene& scene, TsvDialect dialect,
                 bool newerNames) {
    bool first = true;
    for (const Column& column : columns) {
        if (!first) out.Tab();
        first = false;
        if (column.kind == Kind::AoiHit) {
            // group indexes the aoiNames of the same scene the layout was made from.
            const std::string_view name = scene.aoiNames[column.group];
            if (dialect == TsvDialect::Compact) {
                out.Text("AOI[");
                out.Text(name);
                out.Text("]Hit");
            } else {
                out.Text("AOI hit [");
                out.Text(name);
                out.Text("]");
            }
        } else {
            // Compact headers use the id, spaced ones the name, renamed when newerNames is set.
            if (dialect == TsvDialect::Compact) out.Text(column.id);
            else out.Text(newerNames ? NewerName(column.name) : column.name);
        }
    }
    out.EndLine();
}

}  // namespace

void WriteTsvExport(TextSink& out, const ExportOptions& options, TsvDialect dialect) {
    // Sensor rows come only with the Sensor shape.
    Scene scene = MediaScene(options.aois, options.shape == TsvShape::Sensor);
    // Uniform: every picture holds every AOI, which with 16 AOIs is the usual scene exactly.
    if (options.shape == TsvShape::Uniform) scene.aoisOnMedia = false;
    // Must stay alive until the last writer below is done, as its columns view its names.
    const Layout layout = MakeLayout(options, scene);
    // Set before any text, so the header line ends like the rows.
    out.SetLineEnd(options.lineEnd == LineEnd::Lf ? "\n" : "\r\n");
    // Spaced exports come from newer versions, which write numbers with the decimal comma and repeat the
    // start time of the recording on every row; compact exports carry each sample's time of day instead.
    const RowStyle style = dialect == TsvDialect::Compact ? RowStyle{'.', true} : RowStyle{',', false};
    // Measured with this export's own columns, style, seed, pace and scene, so it matches its row
    // width. It covers all rows of a sample, such as five for glasses.
    const std::uint64_t bytesPerSample =
        MeasureBytesPerRow(layout.columns, style, options.seed, options.eventPace, scene);
    std::uint32_t recordings = options.recordings;
    std::uint64_t samplesEach = 0;
    // Recordings fixed, samples derived: a 1000000000-byte target at 500 bytes per sample over 10
    // recordings gives 200000 samples each.
    if (options.rowsPerRecording == 0) {
        samplesEach = std::max<std::uint64_t>(1, options.targetBytes / bytesPerSample / recordings);
    } else {
        // Rows fixed, converted to samples: glasses with 5 rows per sample turn 50000 rows into
        // 10000 samples. At 2000 bytes per sample, a 1000000000-byte target then gives 1000000000
        // / 2000 / 10000 = 50 recordings.
        samplesEach = std::max<std::uint64_t>(1, options.rowsPerRecording / scene.rowsPerSample.size());
        // At least one recording, and no more than fits a uint32.
        recordings = static_cast<std::uint32_t>(
            std::clamp<std::uint64_t>(options.targetBytes / bytesPerSample / samplesEach, 1, UINT32_MAX));
    }

    // Some exports of this dialect begin with a byte-order mark.
    if (dialect == TsvDialect::Spaced) out.Text("\xEF\xBB\xBF");
    // The total only approaches targetBytes: the sizing above counts neither this header nor the
    // mark before it.
    WriteHeader(out, layout.columns, scene, dialect, options.newerNames);
    const std::vector<RecordingPlan> plans = PlanRecordings(options.seed, recordings, samplesEach);
    // Index i selects the recording's seeds and its one-based RecordingId. The temporary writer's
    // references to the columns, plan and scene last until the end of its statement.
    for (std::uint32_t i = 0; i < plans.size(); ++i) {
        SampleRowWriter(out, layout.columns, style, options.seed, i, plans[i], options.eventPace, scene).WriteRows();
    }
}

}  // namespace benchgen
