#pragma once
// Creates observation files in the destination folder and fills them, one line at a time. Every line
// ends in CR LF and is handed to the system as soon as it is complete, so a file holds every finished
// line whatever happens later. A failed write, flush or close is remembered, so that the converter can
// report it instead of claiming success.

#include <filesystem>
#include <string>
#include <string_view>

#include "batch/conversion_observer.h"
#include "platform/native_file.h"

class CDorviObservationWriter {
public:
    explicit CDorviObservationWriter(ConversionObserver& observer = NullObserver());
    ~CDorviObservationWriter();
    CDorviObservationWriter(const CDorviObservationWriter&) = delete;
    CDorviObservationWriter& operator=(const CDorviObservationWriter&) = delete;

    // Closes any open file, then creates the first free one of "<name>.txt", "<name>(1).txt", ... in
    // `destinationFolder`. The name is claimed and created in one step: an existing file is never
    // truncated. False (and closed) when no file can be created.
    bool OpenFile(const std::filesystem::path& destinationFolder, std::string_view part1, std::string_view part2,
                  std::string_view part3);

    // first TAB second CR LF.
    void WriteHeader(std::string_view first, std::string_view second);
    // Each field followed by TAB, then CR LF. An LF inside a field is written as CR LF.
    void WriteRow(std::string_view field1, std::string_view field2, std::string_view field3,
                  std::string_view field4, std::string_view field5);
    void WriteStart(std::string_view field1, std::string_view field2, std::string_view field4,
                    std::string_view field5);
    void WriteStop(std::string_view field1, std::string_view field2, std::string_view field4,
                   std::string_view field5);

    bool IsOpen() const { return m_file.IsOpen(); }
    // Closes the open file. Returns false when any write, flush or close of this writer has failed,
    // this file's or an earlier one's.
    bool Close();
    // True once a write, flush or close has failed; it stays true.
    bool HasFailed() const { return m_failed; }
    // Why the latest failure happened, in plain English ("" when nothing failed).
    const std::string& FailureReason() const { return m_failureReason; }

private:
    void AppendField(std::string_view field);
    void EndLine();
    void NoteFailure(std::string reason);

    ConversionObserver& m_observer;
    platform::NativeFile m_file;
    std::string m_line;   // reused for every line, so writing allocates nothing once warm
    std::string m_spare;  // a line whose fields hold an LF, while it is rebuilt
    bool m_failed = false;
    std::string m_failureReason;
};
