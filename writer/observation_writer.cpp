/*
 * Writes observation files. OpenFile closes any open file, then creates a new one, trying numbered
 * names until one is free. Rows are built in m_line, with tabs between fields and CRLF line ends,
 * and written one whole line at a time. Write and close failures are recorded rather than
 * returned, and Close reports them. The write calls do nothing while no file is open.
 */
#include "writer/observation_writer.h"

#include <climits>
#include <cstring>

#include "platform/path_text.h"
#include "writer/observation_name.h"

CDorviObservationWriter::CDorviObservationWriter(ConversionObserver& observer) : m_observer(observer) {}

CDorviObservationWriter::~CDorviObservationWriter() { Close(); }

void CDorviObservationWriter::NoteFailure(std::string reason) {
    m_failed = true;
    m_failureReason = std::move(reason);
}

bool CDorviObservationWriter::OpenFile(const std::filesystem::path& destinationFolder, std::string_view part1,
                                       std::string_view part2, std::string_view part3) {
    // A failed close of the previous file is recorded but does not stop the new file from being
    // opened.
    if (IsOpen() && !m_file.Close()) NoteFailure("closing the previous observation file failed: " + m_file.LastError());

    const std::string name = ComposeObservationName(part1, part2, part3);
    // A NUL byte can never be part of a file name, so no numbered candidate is tried.
    if (!IsRepresentableFileName(name)) {
        m_failureReason = "the observation file name holds a NUL byte";
        return false;
    }
    // Exclusive creation never overwrites an existing file. Example: when "X.txt" and "X(1).txt"
    // exist, Taken comes back twice and "X(2).txt" is created.
    for (int counter = 0; counter < INT_MAX; ++counter) {
        const std::filesystem::path candidate = ObservationCandidatePath(destinationFolder, name, counter);
        switch (m_file.CreateExclusive(candidate)) {
            case platform::NativeFile::CreateStatus::Created:
                m_observer.OnOutputCreated(candidate);
                return true;
            case platform::NativeFile::CreateStatus::Taken:
                continue;
            case platform::NativeFile::CreateStatus::Failed:
                // Any failure other than a taken name ends the search at once, reporting the path
                // and the system's error.
                m_failureReason = "cannot create " + PathToUtf8(candidate) + ": " + m_file.LastError();
                return false;
        }
    }
    m_failureReason = "every numbered name for the observation file is taken";
    return false;
}

void CDorviObservationWriter::AppendField(std::string_view field) {
    // Text-mode output: every LF that reaches the file is preceded by CR.
    // An empty view may have no data pointer, which memchr must not be given.
    while (!field.empty()) {
        // Example: the field "a\nb" is appended as "a\r\nb".
        const auto* lf = static_cast<const char*>(std::memchr(field.data(), '\n', field.size()));
        if (lf == nullptr) break;
        const std::size_t before = static_cast<std::size_t>(lf - field.data());
        m_line.append(field.data(), before);
        m_line += "\r\n";
        field.remove_prefix(before + 1);
    }
    m_line += field;
}

void CDorviObservationWriter::EndLine() {
    m_line += "\r\n";
    // After a failed write the line is still cleared, so the next row starts empty.
    if (!m_file.WriteAll(m_line.data(), m_line.size())) NoteFailure("writing the observation file failed: " + m_file.LastError());
    m_line.clear();
}

void CDorviObservationWriter::WriteHeader(std::string_view first, std::string_view second) {
    if (!IsOpen()) return;
    AppendField(first);
    m_line += '\t';
    AppendField(second);
    EndLine();
}

void CDorviObservationWriter::WriteRow(std::string_view field1, std::string_view field2, std::string_view field3,
                                       std::string_view field4, std::string_view field5) {
    if (!IsOpen()) return;
    // Each of the five fields is followed by a tab, the last one too, so a row ends in
    // "field5\t\r\n".
    for (std::string_view field : {field1, field2, field3, field4, field5}) {
        AppendField(field);
        m_line += '\t';
    }
    EndLine();
}

void CDorviObservationWriter::WriteStart(std::string_view field1, std::string_view field2, std::string_view field4,
                                         std::string_view field5) {
    // The third field is the word "Start", and in WriteStop below it is "Stop".
    WriteRow(field1, field2, "Start", field4, field5);
}

void CDorviObservationWriter::WriteStop(std::string_view field1, std::string_view field2, std::string_view field4,
                                        std::string_view field5) {
    WriteRow(field1, field2, "Stop", field4, field5);
}

bool CDorviObservationWriter::Close() {
    if (IsOpen() && !m_file.Close()) NoteFailure("closing the observation file failed: " + m_file.LastError());
    return !m_failed;
}
