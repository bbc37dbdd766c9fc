/*
 * Writes observation files through an OutputFile that a Destination creates. OpenFile finds a free
 * numbered name, and each Write call formats its line into m_line. HandLine passes that line to
 * the file at once, unless lines are held; held lines pile up in m_line until HandHeldLines,
 * WriteLines, OpenFile or Close hands them over. Each failed write or close sets m_failed and
 * m_failureReason, so Close reports a failure from an earlier file too. Writes made while no file
 * is open are dropped.
 */
#include "writing/observation_writer.h"

#include <climits>
#include <cstring>

#include "platform/text_codec.h"
#include "writing/observation_name.h"

namespace vemox {

CDorviObservationWriter::~CDorviObservationWriter() { Close(); }

void CDorviObservationWriter::NoteFailure(std::string reason) {
    m_failed = true;
    m_failureReason = std::move(reason);
}

bool CDorviObservationWriter::OpenFile(Destination& destination, std::string_view project, std::string_view date,
                                       std::string_view recording) {
    if (IsOpen()) {
        HandPending();  // what is held goes into the file it belongs to; holding goes on
        // A failed close of the previous file is recorded but does not stop the new file from
        // opening.
        if (!m_file->Close()) NoteFailure("closing the previous observation file failed: " + m_file->LastError());
        m_file.reset();
    }

    ComposeObservationName(project, date, recording, m_name);
    if (!IsRepresentableFileName(m_name)) {
        // A name holding NUL sets only the reason; m_failed is left as it was.
        m_failureReason = "the observation file name holds a NUL byte";
        return false;
    }
    // The search starts after the counter this writer last used for the name. A name is remembered
    // only once it needed a counter: most names come once, and one that comes back finds its plain
    // name taken in one try.
    const auto remembered = m_lastCounter.find(m_name);
    // If "x" was last created as "x(3).txt", the search starts at "x(4).txt"; a name not
    // remembered starts at 0, the plain name. The loop stops below INT_MAX, so the counter cannot
    // overflow.
    for (int counter = remembered == m_lastCounter.end() ? 0 : remembered->second + 1; counter < INT_MAX; ++counter) {
        ObservationFileName(m_name, counter, m_fileName);
        Destination::Creation creation = destination.Create(m_fileName);
        switch (creation.status) {
            case CreateStatus::Created:
                // The map is not changed inside the loop, so `remembered` stays valid; a new name
                // is entered only when it needed a counter above 0.
                if (remembered != m_lastCounter.end()) remembered->second = counter;
                else if (counter > 0) m_lastCounter.emplace(m_name, counter);
                m_file = std::move(creation.file);
                return true;
            case CreateStatus::Taken: continue;
            case CreateStatus::Failed:
                m_failureReason = "cannot create " + PathToUtf8(destination.PathOf(m_fileName)) + ": " + creation.error;
                return false;
        }
    }
    m_failureReason = "every numbered name for the observation file is taken";
    return false;
}

void CDorviObservationWriter::HandLine() {
    // While holding, the line stays in m_line, and the next Write call appends after it.
    if (!m_holding) HandPending();
}

void CDorviObservationWriter::HandPending() {
    // With no file open, the pending lines are dropped rather than kept for the next file.
    if (!m_line.Empty() && IsOpen()) Hand(m_line.Bytes());
    m_line.Clear();
}

void CDorviObservationWriter::HandHeldLines() {
    m_holding = false;
    HandPending();
}

void CDorviObservationWriter::Hand(std::string_view bytes) {
    if (!m_file->Write(bytes)) NoteFailure("writing the observation file failed: " + m_file->LastError());
}

void CDorviObservationWriter::WriteLines(const ObservationLines& lines) {
    if (!IsOpen()) return;
    // Held lines go first, so the file keeps the order in which the lines were written.
    HandHeldLines();
    if (!lines.Empty()) Hand(lines.Bytes());
}

void CDorviObservationWriter::WriteHeader(std::string_view first, std::string_view second) {
    if (!IsOpen()) return;
    m_line.AddHeader(first, second);
    HandLine();
}

void CDorviObservationWriter::WriteRow(std::string_view time, std::string_view name, std::string_view event,
                                       std::string_view media, std::string_view note) {
    if (!IsOpen()) return;
    m_line.AddRow(time, name, event, media, note);
    HandLine();
}

void CDorviObservationWriter::WriteStart(std::string_view time, std::string_view name, std::string_view media,
                                         std::string_view note) {
    WriteRow(time, name, "Start", media, note);
}

void CDorviObservationWriter::WriteStop(std::string_view time, std::string_view name, std::string_view media,
                                        std::string_view note) {
    WriteRow(time, name, "Stop", media, note);
}

void CDorviObservationWriter::WriteOpening(std::string_view date, std::string_view startTime) {
    WriteHeader(date, startTime);
    WriteRow("0", "", "", "", "");
}

bool CDorviObservationWriter::Close() {
    // Held lines are handed over before the close so they land in this file; with no file open,
    // Close only reports the failure state.
    HandHeldLines();
    if (IsOpen()) {
        if (!m_file->Close()) NoteFailure("closing the observation file failed: " + m_file->LastError());
        m_file.reset();
    }
    return !m_failed;
}

}  // namespace vemox
