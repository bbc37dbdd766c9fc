// Random small exports converted twice: by the converter and by a plain model of the rules written
// with whole-row splits and ordered maps copied per row. Both must write the same files.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "tests/support/conversions.h"
#include "tests/support/exports.h"

namespace vemox::test {
namespace {

using Files = std::map<std::string, std::string>;

std::vector<std::string> SplitFields(const std::string& line) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    while (start < line.size()) {
        const std::size_t tab = line.find('\t', start);
        fields.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos) break;
        start = tab + 1;
    }
    return fields;
}

// The rules as plainly as they can be put. Role numbers: 0 recording, 1 date, 2 timestamp, 3 media,
// 4 start time, 5 project. Names hold no character that a file name would change.
Files ModelConversion(const std::vector<std::string>& header, const std::vector<std::string>& rows) {
    const std::map<std::string, int> roleByName = {{"RecordingName", 0},      {"RecordingDate", 1},
                                                   {"RecordingTimestamp", 2}, {"MediaName", 3},
                                                   {"LocalTimeStamp", 4},     {"MarvoProjectName", 5}};
    std::map<int, std::string> aoiColumns;
    std::map<int, int> roleColumns;
    for (int k = 0; k < static_cast<int>(header.size()); ++k) {
        const std::string& field = header[static_cast<std::size_t>(k)];
        if (roleByName.count(field) != 0) roleColumns.emplace(k, roleByName.at(field));
        if (field.size() >= 8 && field.starts_with("AOI[") && field.ends_with("]Hit")) {
            aoiColumns.emplace(k, field.substr(4, field.size() - 8));
        }
    }

    Files files;
    std::string* file = nullptr;
    std::array<std::string, 6> current;
    std::array<std::string, 6> previous;
    std::map<std::string, bool> currentHits;
    for (const std::string& row : rows) {
        const std::vector<std::string> fields = SplitFields(row);
        const std::map<std::string, bool> previousHits = currentHits;
        for (auto& entry : currentHits) entry.second = false;
        bool recordingField = false;
        for (int k = 0; k < static_cast<int>(fields.size()); ++k) {
            const std::string& field = fields[static_cast<std::size_t>(k)];
            if (const auto aoi = aoiColumns.find(k); aoi != aoiColumns.end()) {
                bool& hit = currentHits.try_emplace(aoi->second, false).first->second;
                if (field == "1") hit = true;
            }
            if (const auto role = roleColumns.find(k); role != roleColumns.end()) {
                previous[static_cast<std::size_t>(role->second)] = current[static_cast<std::size_t>(role->second)];
                current[static_cast<std::size_t>(role->second)] = field;
                if (role->second == 0) recordingField = true;
            }
        }
        if (recordingField && current[0] != previous[0]) {
            const std::string project = current[5].empty() ? "" : current[5] + " ";
            const std::string base = "Zelvan-" + project + current[1] + " " + current[0];
            std::string name = base + ".txt";
            for (int counter = 1; files.count(name) != 0; ++counter)
                name = base + "(" + std::to_string(counter) + ").txt";
            file = &files[name];
            *file = Opening(current[1], current[4]);
        }
        for (const auto& [name, hit] : currentHits) {
            const auto before = previousHits.find(name);
            if (file == nullptr || before == previousHits.end() || before->second == hit) continue;
            *file += hit ? Start(current[2], name, current[3]) : Stop(current[2], name, current[3]);
        }
    }
    return files;
}

struct RandomExport {
    std::vector<std::string> header;
    std::vector<std::string> rows;
    std::string bytes;
};

// How often a row differs: an AOI-hit cell changes with odds 1 in `change` (hits come in runs in real
// exports), the recording with odds 1 in `recording` (and a row names another one with 1 in
// `recording` - 1), and a row is empty, short or ends with a tab with odds 1 in `empty`, `shortRow`,
// `tab`.
struct Odds {
    unsigned change;
    unsigned recording;
    unsigned empty;
    unsigned shortRow;
    unsigned tab;
};

// A random valid export: each required name once, at least one AOI-hit column, some repeats and noise;
// mostly whole rows. Empty when the header came out invalid.
std::optional<RandomExport> MakeRandomExport(std::mt19937& random, int round, int rowCount, const Odds& odds) {
    auto pick = [&](std::initializer_list<const char*> options) {
        return std::string(options.begin()[random() % options.size()]);
    };
    RandomExport made;
    std::vector<std::string>& header = made.header;
    header = {"RecordingName", "RecordingTimestamp", pick({"AOI[a]Hit", "AOI[]Hit"})};
    // Now and then more AOI-hit columns than one 64-bit word holds.
    const int extra = static_cast<int>(round % 5 == 4 ? 60 + random() % 100 : random() % 8);
    for (int i = 0; i < extra; ++i) {
        header.push_back(
            pick({"AOI[a]Hit", "AOI[b]Hit", "AOI[]Hit", "AOI[a b]Hit", "AOI[B]Hit", "MediaName", "RecordingDate",
                  "MarvoProjectName", "LocalTimeStamp", "Other", "", "RecordingName", "RecordingTimestamp"}));
    }
    std::shuffle(header.begin(), header.end(), random);
    // A header line that began with a tab would lose it to the skip of leading control bytes.
    while (header.front().empty()) std::rotate(header.begin(), header.begin() + 1, header.end());
    // Three required names before the first AOI-hit column make the header invalid: no rows to compare.
    int requiredBeforeAoi = 0;
    for (const std::string& name : header) {
        if (name.starts_with("AOI[")) break;
        requiredBeforeAoi += name == "RecordingName" || name == "RecordingTimestamp";
    }
    if (requiredBeforeAoi > 2) return std::nullopt;

    std::string recording = "A";
    std::vector<std::string> sticky(header.size(), "0");
    for (int r = 0; r < rowCount; ++r) {
        if (random() % odds.empty == 0) {
            made.rows.emplace_back();
            continue;
        }
        if (random() % odds.recording == 0) recording = pick({"", "A", "B"});
        const std::size_t fieldCount =
            random() % odds.shortRow != 0 ? header.size() : 1 + random() % (header.size() + 1);
        std::string row;
        for (std::size_t k = 0; k < fieldCount; ++k) {
            const std::string& column = k < header.size() ? header[k] : std::string("Other");
            std::string value;
            if (column == "RecordingName") value = random() % (odds.recording - 1) != 0 ? recording : pick({"A", "B"});
            else if (column == "RecordingTimestamp") value = std::to_string(r);
            else if (column.starts_with("AOI[")) {
                if (random() % odds.change == 0) sticky[k] = pick({"0", "1", "1", "", "1 "});
                value = sticky[k];
            } else value = pick({"x", "1", "y"});
            if (k > 0) row += '\t';
            row += value;
        }
        if (random() % odds.tab == 0) row += "\t";
        made.rows.push_back(row);
    }

    for (std::size_t k = 0; k < header.size(); ++k) {
        if (k > 0) made.bytes += '\t';
        made.bytes += header[k];
    }
    const std::string lineEnd = random() % 2 == 0 ? "\n" : "\r\n";
    for (const std::string& row : made.rows) made.bytes += lineEnd + row;
    if (!made.rows.empty() && made.rows.back().empty()) made.bytes += lineEnd;  // else the last empty row is no line
    return made;
}

TEST(TsvModelTest, RandomExportsConvertAsThePlainRulesSay) {
    std::mt19937 random(2024);
    for (int round = 0; round < 150; ++round) {
        const std::optional<RandomExport> made =
            MakeRandomExport(random, round, static_cast<int>(random() % 40), {8, 5, 10, 4, 6});
        if (!made) continue;
        const Outcome conversion = ConvertInMemory(Tsv(), made->bytes);
        ASSERT_EQ(conversion.result, ConversionResult::Converted) << made->bytes;
        ASSERT_EQ(conversion.files, ModelConversion(made->header, made->rows)) << made->bytes;
    }
}

// Long runs of rows that repeat the row before in all but their timestamps and other columns, handed
// over in small blocks: rows that the converter passes over unread must change nothing, wherever the
// blocks end (in a row, right after one, between a CR and its LF).
TEST(TsvModelTest, RowsPassedOverChangeNothingWhereverTheBlocksEnd) {
    std::mt19937 random(77);
    for (int round = 0; round < 60; ++round) {
        const std::optional<RandomExport> made =
            MakeRandomExport(random, round, 300 + static_cast<int>(random() % 300), {60, 80, 40, 40, 40});
        if (!made) continue;
        const Files expected = ModelConversion(made->header, made->rows);
        for (const std::size_t blockSize :
             {std::size_t{1}, std::size_t{64} + random() % 200, std::size_t{4096}, std::size_t{65536}}) {
            const Outcome conversion = ConvertInBlocks(Tsv(), made->bytes, blockSize);
            ASSERT_EQ(conversion.result, ConversionResult::Converted) << blockSize << "\n" << made->bytes;
            ASSERT_EQ(conversion.files, expected) << blockSize << "\n" << made->bytes;
        }
    }
}

}  // namespace
}  // namespace vemox::test
