/*
 * Checks how ReadTsvHeader judges a header line. HeaderReader builds a context, a memory source
 * and a LineReader over the bytes, runs ReadTsvHeader once in its constructor and keeps the
 * returned code, reading an empty result as Converted. Its helpers turn the filled TsvHeader into
 * sorted maps of AOI names and roles by column index. The parameterised cases check the verdict
 * and the dialect. The single tests check the role and AOI mappings, time units and column names
 * of newer exports, the exact AOI name rules, empty fields, and where the reader stands once the
 * header is read.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include <map>

#include "reading/line_reader.h"
#include "tsv/tsv_header.h"

namespace vemox::test {
namespace {

// Reads the header of `bytes` in memory, keeping what it found.
class HeaderReader {
public:
    // ReadTsvHeader gives no code when the header is accepted, so value_or turns that case into
    // Converted. It runs in the constructor body, after every member, header included, has been
    // built.
    explicit HeaderReader(std::string_view bytes) : m_source(bytes), m_reader(m_source, m_context) {
        result = ReadTsvHeader(m_reader, m_context, header).value_or(ConversionResult::Converted);
    }
    // This uses the same LineReader that read the header, so it shows whether ReadTsvHeader used
    // up exactly the header line and nothing after it.
    std::string NextLine() {
        std::string_view line;
        m_reader.ReadLine(line);
        return std::string(line);
    }
    // The AOI names by column index, and the roles by column index.
    std::map<std::int32_t, std::string> AoiNames() const {
        // The map is keyed by column index, so two columns with the same AOI name stay as two
        // entries.
        std::map<std::int32_t, std::string> names;
        for (const auto& column : header.columns.AoiColumns())
            names.emplace(column.index, header.columns.NameOf(column));
        return names;
    }
    // An ordered map compares equal whatever order RoleColumns lists the columns in.
    std::map<std::int32_t, TsvColumnRole> Roles() const {
        std::map<std::int32_t, TsvColumnRole> roles;
        for (const auto& column : header.columns.RoleColumns()) roles.emplace(column.index, column.role);
        return roles;
    }

private:
    // These two are declared before m_reader, so they are built first. Members start in
    // declaration order, and m_reader is built from both; declaring them after it would hand it
    // unbuilt objects.
    ConversionContext m_context;
    MemorySource m_source;
    LineReader m_reader;

public:
    // This is filled by ReadTsvHeader during construction and is public so tests can read its
    // dialect, columns and role names.
    TsvHeader header;
    ConversionResult result;
};

// Each case holds one header line, the verdict expected for it and the dialect it should be read
// as.
struct VerdictCase {
    const char* name;
    std::string_view header;
    ConversionResult expected;
    TsvDialect dialect;
};

void PrintTo(const VerdictCase& c, std::ostream* os) { *os << c.name; }

class HeaderVerdictTest : public ::testing::TestWithParam<VerdictCase> {};

// The dialect is checked even when the header fails. It is None only when neither recognition text
// was found.
TEST_P(HeaderVerdictTest, RecognisesTheDialectAndJudgesTheColumns) {
    const VerdictCase& c = GetParam();
    HeaderReader header(c.header);
    EXPECT_EQ(header.result, c.expected);
    EXPECT_EQ(header.header.dialect, c.dialect);
}

using enum ConversionResult;
using namespace std::string_view_literals;
constexpr TsvDialect kCompact = TsvDialect::Compact;
constexpr TsvDialect kSpaced = TsvDialect::Spaced;
constexpr TsvDialect kNone = TsvDialect::None;

// Only the first line with printable bytes is judged, after the byte order mark and blank lines
// are skipped. Finding the recognition text anywhere in a field fixes the dialect, but roles need
// an exact field match, so "MyRecordingNameX" gives MissingRequiredColumns. When both texts
// appear, the compact dialect wins.
INSTANTIATE_TEST_SUITE_P(
    Cases, HeaderVerdictTest,
    ::testing::Values(
        VerdictCase{"EmptyFile", "", NotRecognizable, kNone},
        VerdictCase{"OnlyNonPrintableBytes", "\xEF\xBB\xBF\r\n\t\x01\x7F", NotRecognizable, kNone},
        VerdictCase{"RecognitionTextOnlyOnALaterLine",
                    "Name\tTimestamp\nRecordingName\tRecordingTimestamp\tAOI[F]Hit\n", NotRecognizable, kNone},
        VerdictCase{"CompactWithoutLineFeed", "RecordingName\tRecordingTimestamp\tAOI[Face]Hit", Converted, kCompact},
        VerdictCase{"CompactAfterByteOrderMarkAndBlankLines",
                    "\xEF\xBB\xBF\r\n\r\nRecordingName\tRecordingTimestamp\tAOI[F]Hit\r\n", Converted, kCompact},
        VerdictCase{"Spaced", "Recording name\tRecording timestamp\tAOI hit [Left shelf]\n", Converted, kSpaced},
        VerdictCase{"BothTextsReadAsCompactSpacedFieldsIgnored",
                    "Recording name\tRecording timestamp\tAOI hit [X]\tRecordingName\n", NoAreaOfInterest, kCompact},
        VerdictCase{"RecognisedInsideALongerFieldWithAoi", "MyRecordingNameX\tRecordingTimestamp\tAOI[F]Hit\n",
                    MissingRequiredColumns, kCompact},
        VerdictCase{"RecognisedInsideALongerFieldWithoutAoi", "MyRecordingNameX\tRecordingTimestamp\n",
                    NoAreaOfInterest, kCompact},
        VerdictCase{"RequiredColumnsButNoAoiIsNoAreaOfInterest", "RecordingName\tRecordingTimestamp\tMediaName\n",
                    NoAreaOfInterest, kCompact},
        VerdictCase{"TimestampMissing", "RecordingName\tAOI[F]Hit\n", MissingRequiredColumns, kCompact},
        VerdictCase{"TimestampDiffersInCase", "RecordingName\tRecordingtimestamp\tAOI[F]Hit\n", MissingRequiredColumns,
                    kCompact},
        VerdictCase{"TimestampWithBlankAfterIt", "RecordingName\tRecordingTimestamp \tAOI[F]Hit\n",
                    MissingRequiredColumns, kCompact},
        VerdictCase{"SpacedTimestampMissing", "Recording name\tRecording Timestamp\tAOI hit [F]\n",
                    MissingRequiredColumns, kSpaced},
        VerdictCase{"ThreeRequiredNamesBeforeTheFirstAoi",
                    "RecordingName\tRecordingName\tRecordingName\tRecordingTimestamp\tAOI[F]Hit\n", InvalidHeader,
                    kCompact},
        VerdictCase{"RepeatedRequiredNameAfterTheFirstAoi",
                    "RecordingName\tAOI[F]Hit\tRecordingTimestamp\tRecordingName\n", Converted, kCompact},
        VerdictCase{"RepeatedRecordingNameBeforeTheFirstAoi",
                    "RecordingName\tRecordingName\tAOI[F]Hit\tRecordingTimestamp\n", Converted, kCompact},
        VerdictCase{"NulAndHighBytesInFields", "RecordingName\tRecordingTimestamp\tAOI[\0\xFF]Hit\n"sv, Converted,
                    kCompact},
        // Newer exports: a role's name with a bracketed unit counts as the role where its plain name is
        // missing, and only in the spaced dialect.
        VerdictCase{"SpacedNamesWithUnits", "Recording timestamp [ms]\tRecording name\tAOI hit [A]\n", Converted,
                    kSpaced},
        VerdictCase{"PlainNameWinsOverTheOneWithAUnit",
                    "Recording name\tRecording timestamp\tRecording timestamp [ms]\tAOI hit [A]\n", Converted, kSpaced},
        VerdictCase{"TwoNamesWithUnitsCountTwice",
                    "Recording name\tRecording timestamp [ms]\tRecording timestamp [ms]\tAOI hit [A]\n", InvalidHeader,
                    kSpaced},
        VerdictCase{"AnEmptyUnitIsNone", "Recording name\tRecording timestamp []\tAOI hit [A]\n",
                    MissingRequiredColumns, kSpaced},
        VerdictCase{"AnUnreadableTimestampUnit", "Recording name\tRecording timestamp [s]\tAOI hit [A]\n",
                    MissingRequiredColumns, kSpaced},
        VerdictCase{"CompactNamesTakeNoUnit", "RecordingName\tRecordingTimestamp [ms]\tAOI[A]Hit\n",
                    MissingRequiredColumns, kCompact}),
    [](const ::testing::TestParamInfo<VerdictCase>& info) { return std::string(info.param.name); });

// Column indexes start at 0, so the AOI column is 2 after the two role columns.
TEST(TsvHeaderTest, MapsRolesAndAoiColumnsByIndex) {
    HeaderReader header("RecordingName\tRecordingTimestamp\tAOI[Face]Hit\n");
    ASSERT_EQ(header.result, Converted);
    EXPECT_EQ(header.AoiNames(), (std::map<std::int32_t, std::string>{{2, "Face"}}));
    EXPECT_EQ(header.Roles(),
              (std::map<std::int32_t, TsvColumnRole>{{0, TsvColumnRole::Recording}, {1, TsvColumnRole::Timestamp}}));
}

// In both headers the six role names stand in the order of TsvColumnRole values 0 to 5: recording,
// date, timestamp, media, start time, project.
TEST(TsvHeaderTest, KnowsTheSixRoleNamesOfEachDialect) {
    struct {
        std::string_view header;
        TsvDialect dialect;
    } const headers[] = {
        {"RecordingName\tRecordingDate\tRecordingTimestamp\tMediaName\tLocalTimeStamp\tMarvoProjectName\tAOI[A]Hit",
         TsvDialect::Compact},
        {"Recording name\tRecording date\tRecording timestamp\tRecording media name\tRecording start time\t"
         "Project name\tAOI hit [A]",
         TsvDialect::Spaced},
    };
    for (const auto& h : headers) {
        HeaderReader header(h.header);
        ASSERT_EQ(header.result, Converted) << h.header;
        EXPECT_EQ(header.header.dialect, h.dialect);
        std::map<std::int32_t, TsvColumnRole> expected;
        // Because the order matches, column k is expected to take role k.
        for (std::int32_t role = 0; role < 6; ++role) expected.emplace(role, static_cast<TsvColumnRole>(role));
        EXPECT_EQ(header.Roles(), expected) << h.header;
    }
}

// The roles of a newer export: its timestamp in microseconds, its media in the newer column unless the
// older one is there too; details name the columns as the header does.
TEST(TsvHeaderTest, MapsTheColumnsOfNewerExports) {
    // The timestamp stands first and carries a microsecond unit, and the date's "[iso]" unit is
    // accepted for its role.
    HeaderReader header(
        "Recording timestamp [\xCE\xBCs]\tRecording name\tRecording date [iso]\tPresented Media name\tAOI hit [A]\n");
    ASSERT_EQ(header.result, Converted);
    EXPECT_EQ(header.Roles(), (std::map<std::int32_t, TsvColumnRole>{{0, TsvColumnRole::Timestamp},
                                                                     {1, TsvColumnRole::Recording},
                                                                     {2, TsvColumnRole::Date},
                                                                     {3, TsvColumnRole::Media}}));
    // This takes the first role column to be the timestamp at column 0 and checks that its unit
    // was parsed.
    EXPECT_EQ(header.header.columns.RoleColumns()[0].unit, TimeUnit::Microseconds);
    // roleColumnNames keeps the header's own text, unit included, which is the text failure
    // details quote.
    EXPECT_EQ(header.header.roleColumnNames[static_cast<std::size_t>(TsvColumnRole::Timestamp)],
              "Recording timestamp [\xCE\xBCs]");

    // With both media columns present, the older "Recording media name" at column 3 takes the role
    // and column 2 gets none.
    HeaderReader both("Recording name\tRecording timestamp\tPresented Media name\tRecording media name\tAOI hit [A]\n");
    ASSERT_EQ(both.result, Converted);
    EXPECT_EQ(both.Roles().at(3), TsvColumnRole::Media);
    EXPECT_EQ(both.Roles().count(2), 0u);

    // Each way of writing micro, and the detail of a unit that cannot be read.
    for (const char* unit : {"\xCE\xBCs", "\xC2\xB5s", "us"})
        EXPECT_EQ(TimeUnitNamed(unit), TimeUnit::Microseconds) << unit;
    EXPECT_EQ(TimeUnitNamed("ms"), TimeUnit::Milliseconds);
    // "s" is no readable unit, so the lookup comes back empty.
    EXPECT_FALSE(TimeUnitNamed("s"));
    // This builds the reader by hand instead of with HeaderReader, because the context must be
    // reached to take the recorded failure detail.
    ConversionContext context;
    MemorySource source("Recording name\tRecording timestamp [s]\tAOI hit [A]\n");
    LineReader reader(source, context);
    TsvHeader seconds;
    EXPECT_EQ(ReadTsvHeader(reader, context, seconds), ConversionResult::MissingRequiredColumns);
    const std::optional<FailureDetail> failure = context.TakeFailure();
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->reason,
              "the timestamp column \"Recording timestamp [s]\" is in \"s\", which cannot be read as a time (ms or "
              "\xCE\xBCs)");
}

// A compact AOI column is exactly "AOI[" + name + "]Hit". So "" and "a b " are kept, and "x]y"
// keeps its inner bracket. "Hit2", a missing "Hit", lowercase "aoi", the spaced form and an empty
// field are all passed over.
TEST(TsvHeaderTest, TakesAoiNamesExactlyAsTheyStand) {
    HeaderReader compact(
        "RecordingName\tRecordingTimestamp\tAOI[]Hit\tAOI[a b ]Hit\tAOI[x]y]Hit\tAOI[x]Hit2\tAOI[x]\taoi[x]Hit\t"
        "AOI hit [x]\tAOI[Face]Hit\t\tAOI[Face]Hit\n");
    ASSERT_EQ(compact.result, Converted);
    // The same name twice: both columns kept.
    EXPECT_EQ(compact.AoiNames(),
              (std::map<std::int32_t, std::string>{{2, ""}, {3, "a b "}, {4, "x]y"}, {9, "Face"}, {11, "Face"}}));

    // A spaced AOI column must end right at the closing bracket. So "[x] " with a trailing blank,
    // a capital "Hit" and the compact form are all passed over here.
    HeaderReader spaced(
        "Recording name\tRecording timestamp\tAOI hit [Left shelf]\tAOI hit [a]b]\tAOI hit []\t"
        "AOI hit [x] \tAOI Hit [x]\tAOI[x]Hit\n");
    ASSERT_EQ(spaced.result, Converted);
    EXPECT_EQ(spaced.AoiNames(), (std::map<std::int32_t, std::string>{{2, "Left shelf"}, {3, "a]b"}, {4, ""}}));
}

// Each empty field still takes an index, which puts the timestamp at 2 and the AOI column at 5.
// The trailing tab adds an empty column 6 with no role.
TEST(TsvHeaderTest, EmptyFieldsCountAsColumns) {
    HeaderReader header("RecordingName\t\tRecordingTimestamp\t\t\tAOI[F]Hit\t\n");
    ASSERT_EQ(header.result, Converted);
    EXPECT_EQ(header.Roles(),
              (std::map<std::int32_t, TsvColumnRole>{{0, TsvColumnRole::Recording}, {2, TsvColumnRole::Timestamp}}));
    EXPECT_EQ(header.AoiNames(), (std::map<std::int32_t, std::string>{{5, "F"}}));
}

// The header's CRLF is used up whole, so the next line comes back without its CR.
TEST(TsvHeaderTest, LeavesTheLineAfterTheHeaderForTheRows) {
    HeaderReader header("RecordingName\tRecordingTimestamp\tAOI[F]Hit\r\nfirst\t1\t0\r\nsecond\n");
    ASSERT_EQ(header.result, Converted);
    EXPECT_EQ(header.NextLine(), "first\t1\t0");
}

}  // namespace
}  // namespace vemox::test
