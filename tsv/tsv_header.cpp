#include "tsv/tsv_header.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/detail_text.h"
#include "reading/field_cursor.h"

namespace vemox {
namespace {

// A header field longer than a whole line cannot be a role's name; it can only be an AOI-hit column, with
// an AOI name of that length, which no observation file can hold.
constexpr std::size_t kLongestField = LineReader::kLongestWholeLine;

// A field to which one dialect gives a meaning.
struct MappedField {
    std::int32_t index;
    TsvDialect dialect;
    std::optional<RoleField> role;  // a role column; otherwise an AOI-hit column
    bool nameTooLong = false;       // an AOI-hit column whose name is longer than kLongestField
    std::size_t textOffset = 0;     // in the shared texts: the AOI name, or the field of a role
    std::size_t textLength = 0;
};

// The fields of the header that mean something in a dialect, in column order, their texts in one
// buffer: a header of many thousands of AOI columns costs a few bytes per column.
class MappedFields {
public:
    void Classify(std::int32_t index, std::string_view field, TsvDialect dialect) {
        const TsvDialectNames& names = NamesOf(dialect);
        if (const std::optional<RoleField> role = names.RoleOf(field)) Add({index, dialect, role}, field);
        if (const std::optional<std::string_view> aoi = names.AoiNameOf(field))
            Add(MappedField{index, dialect, std::nullopt}, *aoi);
    }
    // A field longer than kLongestField, of which `head` is the start and `tail` the end.
    void ClassifyLong(std::int32_t index, std::string_view head, std::string_view tail, TsvDialect dialect) {
        const TsvDialectNames& names = NamesOf(dialect);
        if (head.starts_with(names.aoiPrefix) && tail.ends_with(names.aoiSuffix))
            m_fields.push_back(MappedField{index, dialect, std::nullopt, true, 0, 0});
    }

    const std::vector<MappedField>& Fields() const { return m_fields; }
    std::string_view TextOf(const MappedField& field) const {
        return std::string_view(m_texts).substr(field.textOffset, field.textLength);
    }

private:
    void Add(MappedField field, std::string_view text) {
        field.textOffset = m_texts.size();
        field.textLength = text.size();
        m_texts.append(text);
        m_fields.push_back(field);
    }

    std::vector<MappedField> m_fields;
    std::string m_texts;
};

// A header line longer than a whole line, taken part by part: its fields are classified in both
// dialects as they end, and the recognition texts are looked for across the parts.
class LongHeader {
public:
    explicit LongHeader(MappedFields& fields) : m_fields(fields) {}

    void Add(std::string_view part) {
        Recognise(part);
        while (!part.empty()) {
            const std::size_t tab = part.find('\t');
            Keep(part.substr(0, tab));
            if (tab == std::string_view::npos) break;
            EndField();
            part.remove_prefix(tab + 1);
        }
    }
    // The line has ended; a tab at its very end adds no field.
    void Finish() {
        if (!m_field.empty() || m_fieldLength > 0) EndField();
    }
    TsvDialect Dialect() const {
        return m_compact ? TsvDialect::Compact : m_spaced ? TsvDialect::Spaced : TsvDialect::None;
    }

private:
    static constexpr std::size_t kTail = 16;

    void Recognise(std::string_view part) {
        const std::string_view compact = NamesOf(TsvDialect::Compact).RoleName(TsvColumnRole::Recording);
        const std::string_view spaced = NamesOf(TsvDialect::Spaced).RoleName(TsvColumnRole::Recording);
        // Across the end of the part before: its last bytes and this part's first ones.
        std::string seam = m_lastBytes;
        seam.append(part.substr(0, kTail));
        for (const std::string_view text : {std::string_view(seam), part}) {
            if (text.find(compact) != std::string_view::npos) m_compact = true;
            if (text.find(spaced) != std::string_view::npos) m_spaced = true;
        }
        m_lastBytes.append(part);
        if (m_lastBytes.size() > kTail) m_lastBytes.erase(0, m_lastBytes.size() - kTail);
    }
    void Keep(std::string_view bytes) {
        m_fieldLength += bytes.size();
        m_field.append(bytes.substr(0, kLongestField + 1 > m_field.size() ? kLongestField + 1 - m_field.size() : 0));
        m_fieldTail.append(bytes);
        if (m_fieldTail.size() > kTail) m_fieldTail.erase(0, m_fieldTail.size() - kTail);
    }
    void EndField() {
        // Column indexes are 32-bit; a line with more fields than that has nothing further to map.
        if (m_index <= INT32_MAX) {
            const auto index = static_cast<std::int32_t>(m_index);
            for (const TsvDialect dialect : {TsvDialect::Compact, TsvDialect::Spaced}) {
                if (m_fieldLength <= kLongestField) m_fields.Classify(index, m_field, dialect);
                else m_fields.ClassifyLong(index, m_field, m_fieldTail, dialect);
            }
        }
        ++m_index;
        m_field.clear();
        m_fieldTail.clear();
        m_fieldLength = 0;
    }

    MappedFields& m_fields;
    std::uint64_t m_index = 0;
    std::string m_field;      // the field so far, up to one byte more than kLongestField
    std::string m_fieldTail;  // its last bytes
    std::uint64_t m_fieldLength = 0;
    std::string m_lastBytes;  // the last bytes of the line so far
    bool m_compact = false;
    bool m_spaced = false;
};

// The header's roles and AOI-hit columns in `dialect`, its checks in the order of their outcome codes.
StepEnd MapColumns(const MappedFields& mapped, TsvDialect dialect, std::uint64_t lineNumber, ConversionContext& context,
                   TsvHeader& header) {
    const TsvDialectNames& names = NamesOf(dialect);
    const std::string_view recordingName = names.RoleName(TsvColumnRole::Recording);
    const std::string_view timestampName = names.RoleName(TsvColumnRole::Timestamp);
    header.dialect = dialect;
    for (std::size_t role = 0; role < kTsvRoleCount; ++role)
        header.roleColumnNames[role] = names.RoleName(static_cast<TsvColumnRole>(role));

    // A role's other forms count only where no column has its plain name: a name with a unit where the
    // role's own name is missing, the newer media name where the media role is missing in both forms.
    std::array<bool, kTsvRoleCount> exact{};
    bool mediaNamed = false;
    for (const MappedField& field : mapped.Fields()) {
        if (field.dialect != dialect || !field.role) continue;
        if (field.role->form == RoleForm::Exact) exact[static_cast<std::size_t>(field.role->role)] = true;
        if (field.role->form != RoleForm::NewerName && field.role->role == TsvColumnRole::Media) mediaNamed = true;
    }

    std::int64_t recordingCount = 0;
    std::int64_t timestampCount = 0;
    std::int64_t requiredAtFirstAoi = 0;
    std::int64_t firstAoiColumn = -1;
    bool complete = false;
    const MappedField* unreadableUnit = nullptr;
    const MappedField* longName = nullptr;
    for (const MappedField& field : mapped.Fields()) {
        if (field.dialect != dialect) continue;
        if (field.role) {
            const TsvColumnRole role = field.role->role;
            const auto slot = static_cast<std::size_t>(role);
            if (field.role->form == RoleForm::WithUnit && exact[slot]) continue;
            if (field.role->form == RoleForm::NewerName && mediaNamed) continue;
            TimeUnit unit = TimeUnit::Milliseconds;
            if (field.role->form == RoleForm::WithUnit && role == TsvColumnRole::Timestamp) {
                const std::optional<TimeUnit> named = TimeUnitNamed(field.role->unit);
                if (named) unit = *named;
                else if (unreadableUnit == nullptr) unreadableUnit = &field;
            }
            header.columns.AddRoleColumn(field.index, role, unit);
            header.roleColumnNames[slot] = mapped.TextOf(field);
            if (role == TsvColumnRole::Recording) ++recordingCount;
            if (role == TsvColumnRole::Timestamp) ++timestampCount;
        } else {
            if (field.nameTooLong) {
                if (longName == nullptr) longName = &field;
            } else {
                header.columns.AddAoiColumn(field.index, mapped.TextOf(field));
            }
            if (firstAoiColumn < 0) {
                firstAoiColumn = field.index;
                requiredAtFirstAoi = recordingCount + timestampCount;
            }
        }
        if (recordingCount + timestampCount == 2 && firstAoiColumn >= 0) complete = true;
    }

    if (firstAoiColumn < 0) {
        const std::string pattern = std::string(names.aoiPrefix) + "<name>" + std::string(names.aoiSuffix);
        return context.Fail(ConversionResult::NoAreaOfInterest, lineNumber,
                            "the header has no AOI-hit column (" + QuoteForDetail(pattern) + ")");
    }
    if (recordingCount + timestampCount < 2) {
        std::string missing;
        if (recordingCount == 0) missing = QuoteForDetail(recordingName);
        if (recordingCount == 0 && timestampCount == 0) missing += " and ";
        if (timestampCount == 0) missing += QuoteForDetail(timestampName);
        return context.Fail(ConversionResult::MissingRequiredColumns, lineNumber,
                            "the header has AOI-hit columns but lacks " + missing);
    }
    if (unreadableUnit != nullptr) {
        return context.Fail(ConversionResult::MissingRequiredColumns, lineNumber,
                            "the timestamp column " + QuoteForDetail(mapped.TextOf(*unreadableUnit)) + " is in " +
                                QuoteForDetail(unreadableUnit->role->unit) +
                                ", which cannot be read as a time (ms or \xCE\xBCs)");
    }
    if (longName != nullptr) {
        return context.Fail(ConversionResult::InvalidHeader, lineNumber,
                            "the AOI-hit column " + std::to_string(longName->index + std::int64_t{1}) +
                                " has a name longer than " + std::to_string(kLongestField) + " bytes");
    }
    if (complete) return kGoOn;
    return context.Fail(ConversionResult::InvalidHeader, lineNumber,
                        std::to_string(requiredAtFirstAoi) + " columns named " + QuoteForDetail(recordingName) +
                            " or " + QuoteForDetail(timestampName) + " come before the first AOI-hit column (column " +
                            std::to_string(firstAoiColumn + 1) + "); expected 2");
}

}  // namespace

StepEnd ReadTsvHeader(LineReader& reader, ConversionContext& context, TsvHeader& header) {
    header = TsvHeader{};
    const bool printable = reader.SkipToPrintable();
    LinePart part;
    // The header line, whole when it fits; otherwise taken part by part.
    MappedFields mapped;
    TsvDialect dialect = TsvDialect::None;
    if (printable && reader.ReadLinePart(part)) {
        if (part.last) {
            dialect = RecogniseDialect(part.bytes);
            if (dialect != TsvDialect::None) {
                FieldCursor cursor(part.bytes);
                for (std::int64_t k = 0; k <= INT32_MAX && cursor.MoveTo(static_cast<std::size_t>(k)); ++k)
                    mapped.Classify(static_cast<std::int32_t>(k), cursor.Field(), dialect);
            }
        } else {
            LongHeader longHeader(mapped);
            longHeader.Add(part.bytes);
            while (!part.last && reader.ReadLinePart(part)) longHeader.Add(part.bytes);
            longHeader.Finish();
            dialect = longHeader.Dialect();
        }
    }
    if (const StepEnd end = CheckSourceComplete(reader, context)) return end;
    // The header was due on the line after the ones passed over.
    if (!printable)
        return context.Fail(ConversionResult::NotRecognizable, reader.LineNumber() + 1,
                            "the file holds no printable character");
    if (dialect == TsvDialect::None) {
        return context.Fail(ConversionResult::NotRecognizable, reader.LineNumber(),
                            "the header line contains neither \"RecordingName\" nor \"Recording name\"");
    }
    return MapColumns(mapped, dialect, reader.LineNumber(), context, header);
}

}  // namespace vemox
