#pragma once
// Creates observation files in a destination and fills them. Every line ends in CR LF and is handed to
// the destination (for a folder: to the system) as soon as it is complete, so a file holds every
// finished line whatever happens later; lines formatted apart (ObservationLines) go in one write, all
// of them in the file when it returns. A converter may hold the lines of one source row, which come
// out together anyway, to hand them over in one write too (HoldLines). A failed write or close is
// remembered, so that the converter can report it instead of claiming success.

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "vemox/destination.h"
#include "writing/observation_lines.h"

namespace vemox {

class CDorviObservationWriter {
public:
    CDorviObservationWriter() = default;
    ~CDorviObservationWriter();
    CDorviObservationWriter(const CDorviObservationWriter&) = delete;
    CDorviObservationWriter& operator=(const CDorviObservationWriter&) = delete;

    // Closes any open file, then creates the first free one of "<name>.txt", "<name>(1).txt", ... in
    // `destination`. The name is claimed and created in one step: an existing file is never truncated.
    // Within one writer the search for a name goes on from the counter it last used for that name, so
    // a source that comes back to a recording many times costs no more per file. False (and closed)
    // when no file can be created.
    // The name is composed from the three parts: the project, the recording date and the recording name.
    bool OpenFile(Destination& destination, std::string_view project, std::string_view date,
                  std::string_view recording);

    // first TAB second CR LF.
    void WriteHeader(std::string_view first, std::string_view second);
    // Each field followed by TAB, then CR LF. An LF inside a field is written as CR LF. The fields: the
    // event's time, the name of what starts or stops, "Start" or "Stop", then two texts of the
    // converter's choice (the media; a note such as a fixation's point).
    void WriteRow(std::string_view time, std::string_view name, std::string_view event, std::string_view media,
                  std::string_view note);
    void WriteStart(std::string_view time, std::string_view name, std::string_view media, std::string_view note);
    void WriteStop(std::string_view time, std::string_view name, std::string_view media, std::string_view note);
    // The two lines every observation file opens with: the header, then the opening row at time 0.
    void WriteOpening(std::string_view date, std::string_view startTime);

    // Writes lines formatted apart, in one write: every one is in the file when the call returns.
    void WriteLines(const ObservationLines& lines);

    // Holds the lines written from now on until HandHeldLines, which hands them over in one write (as
    // do WriteLines, OpenFile and Close before anything else): a file with a few lines then costs one
    // write instead of one per line.
    void HoldLines() { m_holding = true; }
    void HandHeldLines();

    bool IsOpen() const { return m_file != nullptr; }
    // Closes the open file. Returns false when any write or close of this writer has failed, this
    // file's or an earlier one's.
    bool Close();
    // True once a write or close has failed; it stays true.
    bool HasFailed() const { return m_failed; }
    // Why the latest failure happened, in plain English ("" when nothing failed).
    const std::string& FailureReason() const { return m_failureReason; }

private:
    void HandLine();
    void HandPending();  // the lines formatted and not handed yet, held or not
    void Hand(std::string_view bytes);
    void NoteFailure(std::string reason);

    std::unique_ptr<OutputFile> m_file;
    std::map<std::string, int, std::less<>> m_lastCounter;  // per composed name, the counter last used
    std::string m_name;                                     // the composed name of the file being opened, reused
    std::string m_fileName;                                 // with its counter and extension
    ObservationLines m_line;                                // the line being written, reused; or the lines held
    bool m_holding = false;
    bool m_failed = false;
    std::string m_failureReason;
};

}  // namespace vemox
