#pragma once
// Creates observation files in a destination and fills them. Every line ends in CR LF and is handed to
// the destination (for a folder: to the system) as soon as it is complete, so a file holds every
// finished line whatever happens later; lines formatted apart (ObservationLines) go in one write, all
// of them in the file when it returns. A failed write or close is remembered, so that the converter
// can report it instead of claiming success.

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "conversion/conversion_context.h"
#include "conversion/destination.h"
#include "writer/observation_lines.h"

namespace vemox {

class CDorviObservationWriter {
public:
    // Reports each file it creates to the context's observer.
    explicit CDorviObservationWriter(ConversionContext& context);
    ~CDorviObservationWriter();
    CDorviObservationWriter(const CDorviObservationWriter&) = delete;
    CDorviObservationWriter& operator=(const CDorviObservationWriter&) = delete;

    // Closes any open file, then creates the first free one of "<name>.txt", "<name>(1).txt", ... in
    // `destination`. The name is claimed and created in one step: an existing file is never truncated.
    // Within one writer the search for a name goes on from the counter it last used for that name, so
    // a source that comes back to a recording many times costs no more per file. False (and closed)
    // when no file can be created.
    bool OpenFile(Destination& destination, std::string_view part1, std::string_view part2, std::string_view part3);

    // first TAB second CR LF.
    void WriteHeader(std::string_view first, std::string_view second);
    // Each field followed by TAB, then CR LF. An LF inside a field is written as CR LF.
    void WriteRow(std::string_view field1, std::string_view field2, std::string_view field3, std::string_view field4,
                  std::string_view field5);
    void WriteStart(std::string_view field1, std::string_view field2, std::string_view field4, std::string_view field5);
    void WriteStop(std::string_view field1, std::string_view field2, std::string_view field4, std::string_view field5);
    // The two lines every observation file opens with: the header, then the opening row at time 0.
    void WriteOpening(std::string_view date, std::string_view startTime);

    // Writes lines formatted apart, in one write: every one is in the file when the call returns.
    void WriteLines(const ObservationLines& lines);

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
    void Hand(std::string_view bytes);
    void NoteFailure(std::string reason);

    ConversionContext& m_context;
    std::unique_ptr<OutputFile> m_file;
    std::map<std::string, int, std::less<>> m_lastCounter;  // per composed name, the counter last used
    std::string m_name;                                     // the composed name of the file being opened, reused
    std::string m_fileName;                                 // with its counter and extension
    ObservationLines m_line;                                // the line being written, reused
    bool m_failed = false;
    std::string m_failureReason;
};

}  // namespace vemox
