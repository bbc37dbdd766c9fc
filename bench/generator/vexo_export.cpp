/*
 * Writes a sectioned tab-separated export: a title and version, four column-information tables,
 * then the [Recording], [Media], [Data] and [Event] sections, each closed by an empty line except
 * the last. PlanExport sizes the recordings from a measured sample so the whole comes near
 * targetBytes. Its plans feed the recording, data and event sections alike. The event rows are
 * rebuilt per recording from the same seed and pace as the data rows, and their running number
 * continues across recordings. VexoEventPace picks the pace that gives the event rows a wanted
 * share of the bytes: a bisection on a cheap, size-free estimate, then up to three corrections
 * against the export as it will be planned.
 */
#include "bench/generator/vexo_export.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string_view>
#include <vector>

#include "bench/generator/eye_movements.h"
#include "bench/generator/random.h"
#include "bench/generator/recordings.h"
#include "bench/generator/sample_rows.h"

namespace benchgen {

namespace {

// Every column-information table starts with this line, and WriteInfoTable writes seven cells per
// row to match it, the description last.
constexpr std::string_view kInfoHeader =
    "ID\tUSER_FRIENDLY_NAME\tDATA_TYPE\tUNIT\tSENSOR\tCOORDINATE_SYSTEM\tDESCRIPTION";

// One line of a column-information table.
struct ColumnInfo {
    std::string_view id;
    std::string_view userFriendlyName;
    std::string_view dataType;
    std::string_view unit;
    std::string_view sensor;
    std::string_view coordinateSystem;
    std::string_view description;
};

// The info table follows this order, but the [Recording] rows follow kRecordingColumnLine instead,
// so a change to either list needs the row writer in WriteVexoExport changed with it.
const std::vector<ColumnInfo> kRecordingInfos = {
    {"RecordingId", "Recording ID", "Integer", "", "", "", "Number of the recording within the project"},
    {"ProjectName", "Project name", "String", "", "", "", "Name of the project"},
    {"RecordingName", "Recording name", "String", "", "", "", "Name of the recording"},
    {"ParticipantName", "Participant name", "String", "", "", "", "Name of the participant"},
    {"RecordingDate", "Recording date", "Date", "", "", "", "Day on which the recording began"},
    {"RecordingStartTime", "Recording start time", "Time", "", "", "", "Time of day at which the recording began"},
    {"RecordingDuration", "Recording duration", "Integer", "ms", "", "", "Length of the recording"},
    {"ScreenResolution", "Screen resolution", "String", "px", "", "", "Width and height of the screen"},
};
// The column line lists them in an order of its own, as exports may.
const std::vector<std::string_view> kRecordingColumnLine = {
    "RecordingId",   "RecordingName",      "ProjectName",       "ParticipantName",
    "RecordingDate", "RecordingStartTime", "RecordingDuration", "ScreenResolution"};

// IdsOf keeps this order in the [Media] column line, and the rows in WriteVexoExport write id,
// name, type, width and height in the same order.
const std::vector<ColumnInfo> kMediaInfos = {
    {"MediaId", "Media ID", "Integer", "", "", "", "Number of the media within the project"},
    {"MediaName", "Media name", "String", "", "", "", "File name of the media"},
    {"MediaType", "Media type", "String", "", "", "", "Image or video"},
    {"MediaWidth", "Media width", "Integer", "px", "", "Media", "Width of the media"},
    {"MediaHeight", "Media height", "Integer", "px", "", "Media", "Height of the media"},
};

// The "[Data]" columns: how each is described, and what its rows hold.
struct DataColumn {
    // Describes the column in [DataColumnInfo] and names it in the [Data] column line.
    ColumnInfo info;
    // Handed unchanged to SampleRowWriter and MeasureBytesPerRow, which make and measure the cells
    // of every row.
    Column column;
};

// Built once, on first call, and kept for the program's life. Its order is the only order of the
// data columns: DataInfos and DataRowColumns both walk it front to back, so the info table, the
// column line and every row's cells line up. A column inserted here moves all three together.
const std::vector<DataColumn>& DataColumns() {
    static const std::vector<DataColumn> columns = {
        {{"RecordingId", "Recording ID", "Integer", "", "", "", "Recording of the sample"},
         {Kind::RecordingId, {}, {}}},
        {{"RecordingTimestamp", "Recording timestamp", "Integer", "ms", "", "",
          "Time since the start of the recording"},
         {Kind::Timestamp, {}, {}}},
        {{"EyeTrackerTimestamp", "Eye tracker timestamp", "Integer", "us", "EyeTracker", "",
          "Time on the eye tracker's clock"},
         {Kind::TrackerTime, {}, {}}},
        {{"GazePointIndex", "Gaze point index", "Integer", "", "EyeTracker", "", "Running number of the sample"},
         {Kind::SampleIndex, {}, {}}},
        {{"MediaId", "Media ID", "Integer", "", "", "", "Media on screen"}, {Kind::MediaId, {}, {}}},
        {{"GazePointX", "Gaze point X", "Double", "px", "EyeTracker", "Media", "Gaze point of both eyes, X"},
         {Kind::GazeX, {}, {}, Eye::Both, 0, 0, 1000000, 1}},
        {{"GazePointY", "Gaze point Y", "Double", "px", "EyeTracker", "Media", "Gaze point of both eyes, Y"},
         {Kind::GazeY, {}, {}, Eye::Both, 0, 0, 1000000, 1}},
        {{"GazePointLeftX", "Gaze point left X", "Double", "px", "EyeTracker", "Screen",
          "Gaze point of the left eye, X"},
         {Kind::GazeX, {}, {}, Eye::Left, -4}},
        {{"GazePointLeftY", "Gaze point left Y", "Double", "px", "EyeTracker", "Screen",
          "Gaze point of the left eye, Y"},
         {Kind::GazeY, {}, {}, Eye::Left, 3}},
        {{"GazePointRightX", "Gaze point right X", "Double", "px", "EyeTracker", "Screen",
          "Gaze point of the right eye, X"},
         {Kind::GazeX, {}, {}, Eye::Right, 5}},
        {{"GazePointRightY", "Gaze point right Y", "Double", "px", "EyeTracker", "Screen",
          "Gaze point of the right eye, Y"},
         {Kind::GazeY, {}, {}, Eye::Right, -2}},
        {{"GazeDirectionLeftX", "Gaze direction left X", "Double", "", "EyeTracker", "Tracker", "Unit vector, X"},
         {Kind::Measure, {}, {}, Eye::Left, 0, 3000, 1000000, 5}},
        {{"GazeDirectionLeftY", "Gaze direction left Y", "Double", "", "EyeTracker", "Tracker", "Unit vector, Y"},
         {Kind::Measure, {}, {}, Eye::Left, 0, 3000, 1000000, 5}},
        {{"GazeDirectionLeftZ", "Gaze direction left Z", "Double", "", "EyeTracker", "Tracker", "Unit vector, Z"},
         {Kind::Measure, {}, {}, Eye::Left, -99000, 900, 1000000, 5}},
        {{"GazeDirectionRightX", "Gaze direction right X", "Double", "", "EyeTracker", "Tracker", "Unit vector, X"},
         {Kind::Measure, {}, {}, Eye::Right, 0, 3000, 1000000, 5}},
        {{"GazeDirectionRightY", "Gaze direction right Y", "Double", "", "EyeTracker", "Tracker", "Unit vector, Y"},
         {Kind::Measure, {}, {}, Eye::Right, 0, 3000, 1000000, 5}},
        {{"GazeDirectionRightZ", "Gaze direction right Z", "Double", "", "EyeTracker", "Tracker", "Unit vector, Z"},
         {Kind::Measure, {}, {}, Eye::Right, -99000, 900, 1000000, 5}},
        {{"PupilDiameterLeft", "Pupil diameter left", "Double", "mm", "EyeTracker", "", "Pupil of the left eye"},
         {Kind::Measure, {}, {}, Eye::Left, 320, 40, 1000000, 2}},
        {{"PupilDiameterRight", "Pupil diameter right", "Double", "mm", "EyeTracker", "", "Pupil of the right eye"},
         {Kind::Measure, {}, {}, Eye::Right, 315, 40, 1000000, 2}},
        {{"ValidityLeft", "Validity left", "Integer", "", "EyeTracker", "", "0 when the left eye was found"},
         {Kind::Validity, {}, {}, Eye::Left}},
        {{"ValidityRight", "Validity right", "Integer", "", "EyeTracker", "", "0 when the right eye was found"},
         {Kind::Validity, {}, {}, Eye::Right}},
        {{"EyePositionLeftX", "Eye position left X", "Double", "mm", "EyeTracker", "Tracker", "Left eye, X"},
         {Kind::Measure, {}, {}, Eye::Left, 1905, 150, 1000000, 1}},
        {{"EyePositionLeftY", "Eye position left Y", "Double", "mm", "EyeTracker", "Tracker", "Left eye, Y"},
         {Kind::Measure, {}, {}, Eye::Left, 1430, 150, 1000000, 1}},
        {{"EyePositionLeftZ", "Eye position left Z", "Double", "mm", "EyeTracker", "Tracker", "Left eye, Z"},
         {Kind::Measure, {}, {}, Eye::Left, 6420, 200, 1000000, 1}},
        {{"EyePositionRightX", "Eye position right X", "Double", "mm", "EyeTracker", "Tracker", "Right eye, X"},
         {Kind::Measure, {}, {}, Eye::Right, 2540, 150, 1000000, 1}},
        {{"EyePositionRightY", "Eye position right Y", "Double", "mm", "EyeTracker", "Tracker", "Right eye, Y"},
         {Kind::Measure, {}, {}, Eye::Right, 1425, 150, 1000000, 1}},
        {{"EyePositionRightZ", "Eye position right Z", "Double", "mm", "EyeTracker", "Tracker", "Right eye, Z"},
         {Kind::Measure, {}, {}, Eye::Right, 6380, 200, 1000000, 1}},
        {{"EyeMovementType", "Eye movement type", "String", "", "", "", "Fixation, Saccade or Unclassified"},
         {Kind::MovementType, {}, {}}},
        {{"EyeMovementIndex", "Eye movement index", "Integer", "", "", "", "Running number of the fixation"},
         {Kind::FixationIndex, {}, {}}},
        {{"EyeMovementDuration", "Eye movement duration", "Integer", "ms", "", "", "Length of the eye movement"},
         {Kind::MovementDuration, {}, {}}},
        {{"FixationPointX", "Fixation point X", "Integer", "px", "", "Media", "Centre of the fixation, X"},
         {Kind::FixationX, {}, {}}},
        {{"FixationPointY", "Fixation point Y", "Integer", "px", "", "Media", "Centre of the fixation, Y"},
         {Kind::FixationY, {}, {}}},
        {{"SaccadeIndex", "Saccade index", "Integer", "", "", "", "Running number of the saccade"},
         {Kind::SaccadeIndex, {}, {}}},
        {{"MousePositionX", "Mouse position X", "Integer", "px", "Mouse", "Screen", "Mouse at a click, X"},
         {Kind::EventNumber, {}, {}, Eye::None, 960, 900, 1000000, 0, kMouse}},
        {{"MousePositionY", "Mouse position Y", "Integer", "px", "Mouse", "Screen", "Mouse at a click, Y"},
         {Kind::EventNumber, {}, {}, Eye::None, 540, 500, 1000000, 0, kMouse}},
        {{"MouseEvent", "Mouse event", "String", "", "Mouse", "", "Button of a click"},
         {Kind::EventText, {}, {}, Eye::None, 0, 0, 1000000, 0, kMouse, "Left"}},
        {{"KeyPressEvent", "Key press event", "String", "", "Keyboard", "", "Key pressed"},
         {Kind::EventText, {}, {}, Eye::None, 0, 0, 1000000, 0, kKey, "Space"}},
        {{"ExternalEventValue", "External event value", "Integer", "", "External", "", "Value of a trigger"},
         {Kind::EventNumber, {}, {}, Eye::None, 128, 127, 1000000, 0, kExternal}},
        {{"GazePointXNormalized", "Gaze point X normalised", "Double", "", "EyeTracker", "MediaNormalized", "0 to 1"},
         {Kind::GazeX, {}, {}, Eye::Both, 0, 0, 521, 4}},
        {{"GazePointYNormalized", "Gaze point Y normalised", "Double", "", "EyeTracker", "MediaNormalized", "0 to 1"},
         {Kind::GazeY, {}, {}, Eye::Both, 0, 0, 926, 4}},
    };
    return columns;
}

// Twelve columns. WriteEvent writes exactly twelve cells per row, with eleven tabs, leaving a cell
// empty where the field does not apply to the event's category, so the two must change together.
const std::vector<ColumnInfo> kEventInfos = {
    {"EventIndex", "Event index", "Integer", "", "", "", "Running number of the event"},
    {"RecordingId", "Recording ID", "Integer", "", "", "", "Recording of the event"},
    {"Category", "Category", "String", "", "", "", "AOI, EyeMovement, Media or Mouse"},
    {"Type", "Type", "String", "", "", "", "Kind of event within its category"},
    {"RecordingTimestamp", "Recording timestamp", "Integer", "ms", "", "", "Start of the event"},
    {"Duration", "Duration", "Integer", "ms", "", "", "Length of the event"},
    {"AoiName", "AOI name", "String", "", "", "", "Area of interest of an AOI event"},
    {"MediaName", "Media name", "String", "", "", "", "Media on screen"},
    {"FixationPointX", "Fixation point X", "Double", "px", "", "Media", "Centre of a fixation, X"},
    {"FixationPointY", "Fixation point Y", "Double", "px", "", "Media", "Centre of a fixation, Y"},
    {"SaccadeAmplitude", "Saccade amplitude", "Double", "deg", "", "", "Size of a saccade"},
    {"Description", "Description", "String", "", "", "", "Free text"},
};

// WriteEvent turns each value into the category and type cells of a row.
enum class Category : std::uint8_t { Aoi, EyeMovement, Media, Mouse };

// One [Event] row before it is written; which fields are read depends on the category.
struct Event {
    std::uint64_t sample = 0;  // where it begins
    // Length in samples, cut at the recording's end; 0 for a mouse click, which then gets a
    // duration of 0 ms.
    std::uint64_t samples = 0;
    Category category = Category::Aoi;
    EyeState eye = EyeState::Fixation;
    // Index into kAoiNames, read only for AOI events.
    std::uint8_t aoi = 0;
    // Index into kMediaNames, read for AOI and Media events.
    std::uint8_t media = 0;
    std::int32_t x = 0;  // fixation point in tenths of a pixel
    std::int32_t y = 0;
    std::uint32_t amplitude = 0;  // saccade, hundredths of a degree
};

// Writes the tag line, kInfoHeader, one line per info and an empty line. Each of the first six
// fields is followed by a tab and the description ends the line, so an empty unit or sensor still
// keeps its cell.
void WriteInfoTable(TextSink& out, std::string_view tag, const std::vector<ColumnInfo>& infos) {
    out.Text(tag);
    out.EndLine();
    out.Text(kInfoHeader);
    out.EndLine();
    for (const ColumnInfo& info : infos) {
        for (std::string_view field :
             {info.id, info.userFriendlyName, info.dataType, info.unit, info.sensor, info.coordinateSystem}) {
            out.Text(field);
            out.Tab();
        }
        out.Text(info.description);
        out.EndLine();
    }
    out.EndLine();
}

// Tabs go only between ids, none at the line's end; an empty list writes just a line end.
void WriteColumnLine(TextSink& out, const std::vector<std::string_view>& ids) {
    for (std::size_t i = 0; i < ids.size(); ++i) {
        if (i > 0) out.Tab();
        out.Text(ids[i]);
    }
    out.EndLine();
}

// Keeps the infos' order, so a column line matches its info table.
std::vector<std::string_view> IdsOf(const std::vector<ColumnInfo>& infos) {
    std::vector<std::string_view> ids;
    for (const ColumnInfo& info : infos) ids.push_back(info.id);
    return ids;
}

// The media on screen at each sample of a recording, as runs: the first sample of each picture.
struct MediaRun {
    std::uint64_t first;
    std::uint64_t samples;
    // Index into kMediaNames, as the schedule gives it.
    std::uint8_t media;
};

// Walks the media schedule from sample 0, one run per picture, until the runs cover `samples`. The
// runs are contiguous and ascending, which MediaAt's binary search needs. No samples give no runs.
std::vector<MediaRun> MediaRuns(std::uint64_t seed, std::uint32_t recording, std::uint64_t samples) {
    std::vector<MediaRun> runs;
    MediaSchedule schedule(MediaSeed(seed, recording));
    for (std::uint64_t first = 0; first < samples; schedule.NextPicture()) {
        // The last picture is cut at the recording's end: with 1000 samples, a run starting at 800
        // whose picture has 400 samples left is 200 long, and the loop ends.
        const std::uint64_t length = std::min(schedule.SamplesLeft(), samples - first);
        runs.push_back({first, length, static_cast<std::uint8_t>(schedule.Current())});
        first += length;
    }
    return runs;
}

std::uint8_t MediaAt(const std::vector<MediaRun>& runs, std::uint64_t sample) {
    // upper_bound finds the first run starting after `sample`, and the run before it holds the
    // sample. With runs starting at 0 and 500, sample 500 falls in the second and 499 in the
    // first.
    const auto after = std::upper_bound(runs.begin(), runs.end(), sample,
                                        [](std::uint64_t s, const MediaRun& run) { return s < run.first; });
    // Media 0 is the answer only when no run starts at or before the sample, as with no runs at
    // all.
    return after == runs.begin() ? 0 : std::prev(after)->media;
}

// Every event of one recording in time order: the eye's fixations, saccades and losses (the same eye as
// in the "[Data]" rows), AOI visits, pictures shown and mouse clicks.
std::vector<Event> RecordingEvents(std::uint64_t seed, std::uint32_t recording, std::uint64_t samples,
                                   std::uint32_t pace) {
    std::vector<Event> events;
    // Computed once, both for the Media events and for naming the picture of each AOI visit.
    const std::vector<MediaRun> media = MediaRuns(seed, recording, samples);
    for (const MediaRun& run : media) {
        // WriteEvent reads only the start, length and picture of these.
        events.push_back({run.first, run.samples, Category::Media, EyeState::Fixation, 0, run.media});
    }

    // Seeded from the recording's number, so RoughEventShare and EventShare can rebuild the events
    // of any recording without building those before it.
    Random random(SubSeed(seed, 6, recording));
    EyeMovements eye(EyeSeed(seed, recording), pace);
    // Segments are taken until one starts at or after the recording's end; the last one kept is
    // cut to the samples left.
    for (; eye.Segment().firstSample < samples; eye.NextSegment()) {
        const EyeSegment& segment = eye.Segment();
        Event event{segment.firstSample, std::min<std::uint64_t>(segment.samples, samples - segment.firstSample),
                    Category::EyeMovement, segment.state};
        // Three draws and a chance test are made for every segment whatever its state, so the
        // stream stays in step whichever values get written. x and y gain a random tenth: a
        // segment at x 512 gives 5120 to 5129 tenths. The amplitude lies between 0.50 and 25.00
        // degrees.
        event.x = segment.x * 10 + static_cast<std::int32_t>(random.Between(0, 9));
        event.y = segment.y * 10 + static_cast<std::int32_t>(random.Between(0, 9));
        event.amplitude = static_cast<std::uint32_t>(random.Between(50, 2500));
        events.push_back(event);
        // About one click a minute.
        if (random.Chance(2500)) events.push_back({segment.firstSample, 0, Category::Mouse});
    }

    // Each AOI's hit runs have a seed of their own. Only runs that are hits become Visit events;
    // the others just advance `first`.
    for (std::size_t aoi = 0; aoi < kAoiNames.size(); ++aoi) {
        HitRuns hits(HitSeed(seed, recording, aoi), pace);
        for (std::uint64_t first = 0; first < samples; hits.NextRun()) {
            const std::uint64_t length = std::min<std::uint64_t>(hits.SamplesLeft(), samples - first);
            if (hits.Hit()) {
                // A visit is named with the picture on screen at its first sample, even if the
                // picture changes during it.
                events.push_back({first, length, Category::Aoi, EyeState::Fixation, static_cast<std::uint8_t>(aoi),
                                  MediaAt(media, first)});
            }
            first += length;
        }
    }
    // Stable, so events with the same start keep their insertion order: the picture first, then
    // the eye movement and any click, then AOI visits in AOI order.
    std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) { return a.sample < b.sample; });
    return events;
}

// `index` is the running number across the whole export; the recording number is written
// one-based.
void WriteEvent(TextSink& out, std::uint64_t index, std::uint32_t recording, const Event& event) {
    out.Unsigned(index);
    out.Tab();
    out.Unsigned(recording + 1);
    out.Tab();
    switch (event.category) {
        case Category::Aoi: out.Text("AOI\tVisit\t"); break;
        case Category::EyeMovement:
            out.Text(event.eye == EyeState::Fixation  ? "EyeMovement\tFixation\t"
                     : event.eye == EyeState::Saccade ? "EyeMovement\tSaccade\t"
                                                      : "EyeMovement\tEyesNotFound\t");
            break;
        case Category::Media: out.Text("Media\tImageStart\t"); break;
        case Category::Mouse: out.Text("Mouse\tLeftClick\t"); break;
    }
    out.Unsigned(SampleMilliseconds(event.sample));
    out.Tab();
    // The difference of the two converted times, not the converted length, so an event's start
    // plus its duration equals the written start of an event that begins where it ends.
    out.Unsigned(SampleMilliseconds(event.sample + event.samples) - SampleMilliseconds(event.sample));
    out.Tab();
    if (event.category == Category::Aoi) out.Text(kAoiNames[event.aoi]);
    out.Tab();
    if (event.category == Category::Aoi || event.category == Category::Media) out.Text(kMediaNames[event.media]);
    out.Tab();
    // Fixation points are written only for fixations and the amplitude only for saccades; a loss
    // of the eyes leaves all three empty. The 1 and 2 passed to Fixed match the tenths and
    // hundredths the fields hold.
    const bool fixation = event.category == Category::EyeMovement && event.eye == EyeState::Fixation;
    if (fixation) out.Fixed(event.x, 1);
    out.Tab();
    if (fixation) out.Fixed(event.y, 1);
    out.Tab();
    if (event.category == Category::EyeMovement && event.eye == EyeState::Saccade) out.Fixed(event.amplitude, 2);
    out.Tab();
    // Only a Media event has a description: its picture's name followed by " shown".
    if (event.category == Category::Media) {
        out.Text(kMediaNames[event.media]);
        out.Text(" shown");
    }
    out.EndLine();
}

// Copies the row halves of DataColumns in order, the form SampleRowWriter and MeasureBytesPerRow
// take.
std::vector<Column> DataRowColumns() {
    std::vector<Column> columns;
    for (const DataColumn& column : DataColumns()) columns.push_back(column.column);
    return columns;
}

std::vector<ColumnInfo> DataInfos() {
    std::vector<ColumnInfo> infos;
    for (const DataColumn& column : DataColumns()) infos.push_back(column.info);
    return infos;
}

// One style for measuring and for writing, so the row lengths measured are those of the rows
// written.
constexpr RowStyle kDataStyle{'.', true};

// Bytes per sample of a recording at `pace`, measured on a sample of it: its "[Data]" row, and its share
// of the "[Event]" rows.
struct BytesPerSample {
    // Whole bytes of one data row.
    std::uint64_t data;
    // Event bytes divided by samples, so a fraction.
    double events;
};

// Measures recording 0 only, over its first 60000 samples, with event numbers starting at 1.
// Running numbers therefore stay shorter than in a large export, which EventShare accounts for.
BytesPerSample MeasureBytesPerSample(std::uint64_t seed, std::uint32_t pace) {
    const std::uint64_t sampleSamples = 60000;
    // A sink with no file, read only for its count of bytes.
    TextSink counter(static_cast<std::FILE*>(nullptr));
    std::uint64_t index = 0;
    for (const Event& event : RecordingEvents(seed, 0, sampleSamples, pace)) WriteEvent(counter, ++index, 0, event);
    return {MeasureBytesPerRow(DataRowColumns(), kDataStyle, seed, pace),
            static_cast<double>(counter.Written()) / static_cast<double>(sampleSamples)};
}

// The recordings of an export at `pace`, sized from a sample: its "[Data]" rows and its events per sample.
std::vector<RecordingPlan> PlanExport(const ExportOptions& options, std::uint32_t pace) {
    const BytesPerSample sample = MeasureBytesPerSample(options.seed, pace);
    // Each sample costs its data row plus its share of event bytes. The target is split evenly:
    // 1000000000 bytes at 500 per sample over 20 recordings gives 100000 samples each.
    const double bytesPerSample = static_cast<double>(sample.data) + sample.events;
    // The floor of 1.0 keeps a tiny or zero target at one sample a recording.
    const auto samplesEach = static_cast<std::uint64_t>(
        std::max(1.0, static_cast<double>(options.targetBytes) / bytesPerSample / options.recordings));
    // The plans give the names, participant, date, start time and sample count that the writers
    // use.
    return PlanRecordings(options.seed, options.recordings, samplesEach);
}

// Share to odds: 0.2 gives 0.25 and 0.5 gives 1. The odds of the event share are the event bytes
// per data byte, which is what scales with the pace.
double Odds(double share) { return share / (1 - share); }

// The share of the "[Event]" rows in the bytes at `pace`, roughly: from the beginning of every recording
// (each has streams of its own, and one alone tells the share only to a few per cent of itself).
double RoughEventShare(const ExportOptions& options, std::uint32_t pace) {
    // Uses the first 30000 samples of every recording with its own numbering and no planning, so
    // the estimate is cheap and does not depend on targetBytes. It is the figure the bisection in
    // VexoEventPace searches.
    const std::uint64_t samplesEach = 30000;
    TextSink counter(static_cast<std::FILE*>(nullptr));
    std::uint64_t index = 0;
    for (std::uint32_t i = 0; i < options.recordings; ++i) {
        for (const Event& event : RecordingEvents(options.seed, i, samplesEach, pace))
            WriteEvent(counter, ++index, i, event);
    }
    const double events =
        static_cast<double>(counter.Written()) / static_cast<double>(samplesEach * options.recordings);
    // Event bytes over data plus event bytes, per sample: 200 data bytes and 10 event bytes give
    // 10 / 210, about 0.048.
    return events /
           (static_cast<double>(MeasureBytesPerRow(DataRowColumns(), kDataStyle, options.seed, pace)) + events);
}

// Decimal digits, counting 0 as one: 9 gives 1, 10 gives 2, 12345 gives 5.
std::uint64_t Digits(std::uint64_t value) { return value < 10 ? 1 : 1 + Digits(value / 10); }

// The same share for the export as it will be written: numbers have more digits in a larger export, more
// so in the running numbers of the events than in the rows. Every event row is counted; the "[Data]" rows
// are taken to be as long as those of the first recording, but for the digits of the recording's number.
double EventShare(const ExportOptions& options, std::uint32_t pace) {
    // Plans the export at this pace and writes every one of its event rows into a counting sink,
    // so a call costs about as much as producing the [Event] section. It needs at least one
    // recording, as plans[0] is read.
    const std::vector<RecordingPlan> plans = PlanExport(options, pace);
    TextSink events(static_cast<std::FILE*>(nullptr));
    TextSink firstRows(static_cast<std::FILE*>(nullptr));
    SampleRowWriter(firstRows, DataRowColumns(), kDataStyle, options.seed, 0, plans[0], pace).WriteRows();
    // Averaged over the whole first recording, so the figure includes the digits its timestamps
    // and indexes reach.
    const double bytesPerRow = static_cast<double>(firstRows.Written()) / static_cast<double>(plans[0].samples);
    std::uint64_t index = 0;
    double data = 0;
    for (std::uint32_t i = 0; i < plans.size(); ++i) {
        for (const Event& event : RecordingEvents(options.seed, i, plans[i].samples, pace))
            WriteEvent(events, ++index, i, event);
        // Recording i + 1 adds a byte per row for each digit its number has beyond one: recording
        // 10 adds one byte, recording 100 adds two.
        data += static_cast<double>(plans[i].samples) * (bytesPerRow + static_cast<double>(Digits(i + 1) - 1));
    }
    return static_cast<double>(events.Written()) / (data + static_cast<double>(events.Written()));
}

}  // namespace

// Returns the pace whose events make up `share` of the export's bytes. The result is 0 when the
// rough shares at the slowest and fastest paces do not enclose `share`. A NaN share also returns
// 0, as both comparisons fail.
std::uint32_t VexoEventPace(const ExportOptions& options, double share) {
    // The rough share grows with the pace; halve the range of paces until it is one step wide.
    std::uint32_t low = kSlowestPace;
    std::uint32_t high = kFastestPace;
    double lowShare = RoughEventShare(options, low);
    double highShare = RoughEventShare(options, high);
    if (!(share >= lowShare && share <= highShare)) return 0;
    // Each step keeps low's share below `share` and high's at or above it, so the loop ends with
    // the target between two neighbouring paces.
    while (high - low > 1) {
        const std::uint32_t middle = low + (high - low) / 2;
        const double middleShare = RoughEventShare(options, middle);
        (middleShare < share ? low : high) = middle;
        (middleShare < share ? lowShare : highShare) = middleShare;
    }
    // The nearer of the two, with high taken on a tie.
    std::uint32_t pace = share - lowShare < highShare - share ? low : high;
    // Then correct it for the export's size: the events per "[Data]" byte grow about as the pace does.
    for (int step = 0; step < 3; ++step) {
        // Scales the pace by wanted over measured odds, that is event bytes per data byte: at pace
        // 40 with 0.20 wanted (odds 0.25) and 0.25 measured (odds 1/3), 40 × 0.75 gives 30. The
        // result is clamped to the pace range. At most three EventShare calls are made, fewer once
        // a step leaves the pace unchanged.
        const double corrected = std::round(pace * Odds(share) / Odds(EventShare(options, pace)));
        const auto next = static_cast<std::uint32_t>(
            std::clamp(corrected, static_cast<double>(kSlowestPace), static_cast<double>(kFastestPace)));
        if (next == pace) break;
        pace = next;
    }
    return pace;
}

// Writes the whole export through `out` in a fixed order: header, info tables, recordings, media,
// data and events.
void WriteVexoExport(TextSink& out, const ExportOptions& options) {
    const std::vector<Column> dataColumns = DataRowColumns();
    // One set of plans feeds [Recording], [Data] and [Event], so the three agree on each
    // recording's length.
    const std::vector<RecordingPlan> plans = PlanExport(options, options.eventPace);

    out.Text("[VemoxArgentDataExport]");
    out.EndLine();
    out.Text("Version\t1.0");
    out.EndLine();
    // The empty line closes the header, as one closes every section but the last.
    out.EndLine();

    WriteInfoTable(out, "[RecordingColumnInfo]", kRecordingInfos);
    WriteInfoTable(out, "[MediaColumnInfo]", kMediaInfos);
    WriteInfoTable(out, "[DataColumnInfo]", DataInfos());
    WriteInfoTable(out, "[EventColumnInfo]", kEventInfos);

    out.Text("[Recording]");
    out.EndLine();
    WriteColumnLine(out, kRecordingColumnLine);
    for (std::uint32_t i = 0; i < plans.size(); ++i) {
        const RecordingPlan& plan = plans[i];
        out.Unsigned(i + 1);
        // The fields follow kRecordingColumnLine, with the name before the project, not the order
        // of kRecordingInfos.
        for (std::string_view field : {std::string_view(plan.name), kProjectName, std::string_view(plan.participant),
                                       std::string_view(plan.date)}) {
            out.Tab();
            out.Text(field);
        }
        out.Tab();
        out.ClockTime(plan.startMilliseconds);
        out.Tab();
        // The duration comes from the planned sample count.
        out.Unsigned(SampleMilliseconds(plan.samples));
        out.Text("\t1920 x 1080");
        out.EndLine();
    }
    out.EndLine();

    out.Text("[Media]");
    out.EndLine();
    WriteColumnLine(out, IdsOf(kMediaInfos));
    // Rows follow kMediaNames, with one-based ids. Names ending in .mp4 are typed Video, every
    // other one Image.
    for (std::size_t i = 0; i < kMediaNames.size(); ++i) {
        out.Unsigned(i + 1);
        out.Tab();
        out.Text(kMediaNames[i]);
        out.Text(kMediaNames[i].ends_with(".mp4") ? "\tVideo" : "\tImage");
        out.Text("\t1920\t1080");
        out.EndLine();
    }
    out.EndLine();

    out.Text("[Data]");
    out.EndLine();
    WriteColumnLine(out, IdsOf(DataInfos()));
    // The rows of all recordings follow one another under one column line, with no empty line
    // between recordings.
    for (std::uint32_t i = 0; i < plans.size(); ++i)
        SampleRowWriter(out, dataColumns, kDataStyle, options.seed, i, plans[i], options.eventPace).WriteRows();
    out.EndLine();

    out.Text("[Event]");
    out.EndLine();
    WriteColumnLine(out, IdsOf(kEventInfos));
    // Numbered across the whole section, not per recording, as EventShare counts them too.
    std::uint64_t index = 0;
    for (std::uint32_t i = 0; i < plans.size(); ++i) {
        for (const Event& event : RecordingEvents(options.seed, i, plans[i].samples, options.eventPace)) {
            WriteEvent(out, ++index, i, event);
        }
    }
}

}  // namespace benchgen
