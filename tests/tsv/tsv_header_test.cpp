#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "tsv/tsv_converter.h"
#include "writer/line_reader.h"

namespace vemox::test {
namespace {

// Runs ReadHeader on `bytes` in memory; keeps the converter for a look at its column map.
class HeaderReader {
public:
    explicit HeaderReader(std::string_view bytes) : m_source(bytes), m_reader(m_source, m_context) {
        result = converter.ReadHeader(m_reader);
    }
    std::string NextLine() {
        std::string_view line;
        m_reader.ReadLine(line);
        return std::string(line);
    }
    const TsvColumnMap& Columns() const { return converter.Columns(); }

private:
    ConversionContext m_context;
    MemorySource m_source;
    LineReader m_reader;

public:
    CDorviTsvConverter converter{m_context};
    ConversionResult result;
};

struct VerdictCase {
    const char* name;
    std::string_view header;
    ConversionResult expected;
    TsvDialect dialect;
};

void PrintTo(const VerdictCase& c, std::ostream* os) { *os << c.name; }

class HeaderVerdictTest : public ::testing::TestWithParam<VerdictCase> {};

TEST_P(HeaderVerdictTest, RecognisesTheDialectAndJudgesTheColumns) {
    const VerdictCase& c = GetParam();
    HeaderReader header(c.header);
    EXPECT_EQ(header.result, c.expected);
    EXPECT_EQ(header.converter.Dialect(), c.dialect);
}

using enum ConversionResult;
using namespace std::string_view_literals;
constexpr TsvDialect kCompact = TsvDialect::Compact;
constexpr TsvDialect kSpaced = TsvDialect::Spaced;
constexpr TsvDialect kNone = TsvDialect::None;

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
                    kCompact}),
    [](const ::testing::TestParamInfo<VerdictCase>& info) { return std::string(info.param.name); });

TEST(TsvHeaderTest, MapsRolesAndAoiColumnsByIndex) {
    HeaderReader header("RecordingName\tRecordingTimestamp\tAOI[Face]Hit\n");
    ASSERT_EQ(header.result, Converted);
    const TsvColumnMap& c = header.Columns();
    EXPECT_EQ(c.AoiColumns().size(), 1u);
    EXPECT_EQ(c.RoleColumns().size(), 2u);
    EXPECT_TRUE(c.IsAoiColumn(2));
    EXPECT_EQ(c.AoiNameOf(2), "Face");
    EXPECT_TRUE(c.IsRoleColumn(0));
    EXPECT_EQ(c.RoleOf(0), TsvColumnRole::Recording);
    EXPECT_TRUE(c.IsRoleColumn(1));
    EXPECT_EQ(c.RoleOf(1), TsvColumnRole::Timestamp);
    EXPECT_FALSE(c.IsAoiColumn(0));
    EXPECT_FALSE(c.IsRoleColumn(2));
}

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
        EXPECT_EQ(header.converter.Dialect(), h.dialect);
        EXPECT_EQ(header.Columns().RoleColumns().size(), 6u);
        for (std::int32_t role = 0; role < 6; ++role) {
            EXPECT_EQ(header.Columns().RoleOf(role), static_cast<TsvColumnRole>(role)) << h.header;
        }
    }
}

TEST(TsvHeaderTest, TakesAoiNamesExactlyAsTheyStand) {
    HeaderReader compact(
        "RecordingName\tRecordingTimestamp\tAOI[]Hit\tAOI[a b ]Hit\tAOI[x]y]Hit\tAOI[x]Hit2\tAOI[x]\taoi[x]Hit\t"
        "AOI hit [x]\tAOI[Face]Hit\t\tAOI[Face]Hit\n");
    ASSERT_EQ(compact.result, Converted);
    const TsvColumnMap& c = compact.Columns();
    EXPECT_EQ(c.AoiColumns().size(), 5u);
    EXPECT_TRUE(c.IsAoiColumn(2));
    EXPECT_EQ(c.AoiNameOf(2), "");
    EXPECT_EQ(c.AoiNameOf(3), "a b ");
    EXPECT_EQ(c.AoiNameOf(4), "x]y");
    for (std::int32_t notAoi : {5, 6, 7, 8, 10}) EXPECT_FALSE(c.IsAoiColumn(notAoi)) << notAoi;
    EXPECT_EQ(c.AoiNameOf(9), "Face");  // the same name twice: both columns kept
    EXPECT_EQ(c.AoiNameOf(11), "Face");

    HeaderReader spaced(
        "Recording name\tRecording timestamp\tAOI hit [Left shelf]\tAOI hit [a]b]\tAOI hit []\t"
        "AOI hit [x] \tAOI Hit [x]\tAOI[x]Hit\n");
    ASSERT_EQ(spaced.result, Converted);
    const TsvColumnMap& s = spaced.Columns();
    EXPECT_EQ(s.AoiColumns().size(), 3u);
    EXPECT_EQ(s.AoiNameOf(2), "Left shelf");
    EXPECT_EQ(s.AoiNameOf(3), "a]b");
    EXPECT_TRUE(s.IsAoiColumn(4));
    EXPECT_EQ(s.AoiNameOf(4), "");
}

TEST(TsvHeaderTest, EmptyFieldsCountAsColumns) {
    HeaderReader header("RecordingName\t\tRecordingTimestamp\t\t\tAOI[F]Hit\t\n");
    ASSERT_EQ(header.result, Converted);
    EXPECT_EQ(header.Columns().RoleOf(2), TsvColumnRole::Timestamp);
    EXPECT_TRUE(header.Columns().IsAoiColumn(5));
}

TEST(TsvHeaderTest, LeavesTheLineAfterTheHeaderForTheRows) {
    HeaderReader header("RecordingName\tRecordingTimestamp\tAOI[F]Hit\r\nfirst\t1\t0\r\nsecond\n");
    ASSERT_EQ(header.result, Converted);
    EXPECT_EQ(header.NextLine(), "first\t1\t0");
}

TEST(TsvHeaderTest, ColumnMapKeepsTheFirstEntryOfAnIndex) {
    TsvColumnMap columns;
    columns.AddAoiColumn(7, "Door");
    columns.AddAoiColumn(3, "Chair");
    columns.AddAoiColumn(7, "Window");
    columns.AddRoleColumn(2, TsvColumnRole::Media);
    columns.AddRoleColumn(2, TsvColumnRole::Date);
    EXPECT_EQ(columns.AoiNameOf(7), "Door");
    EXPECT_EQ(columns.AoiNameOf(3), "Chair");
    EXPECT_EQ(columns.AoiColumns().size(), 2u);
    EXPECT_EQ(columns.RoleOf(2), TsvColumnRole::Media);
    columns.Clear();
    EXPECT_FALSE(columns.IsAoiColumn(7));
    EXPECT_FALSE(columns.IsRoleColumn(2));
}

}  // namespace
}  // namespace vemox::test
