#pragma once
// The batch for Python: the batch driver's questions answered as on_error says, and one record for each
// file that the driver dealt with, with the keys and values of the command line's JSON records, so that
// a script can move between the two.

#include <pybind11/pybind11.h>

#include <cstddef>
#include <filesystem>
#include <optional>
#include <vector>

#include "batch/batch_observer.h"
#include "batch/batch_prompts.h"
#include "python/engine_call.h"
#include "vemox/output_paths.h"

namespace vemox {

struct BatchFileRecord {
    std::filesystem::path source;
    std::optional<ConversionResult> result;  // empty: the extension matched no converter
    OutputPaths outputs;
    std::optional<FailureDetail> detail;
};

// Shows nothing (the records tell what happened) and answers every question the same.
class AnsweringPrompts final : public BatchPrompts {
public:
    explicit AnsweringPrompts(bool goOn) : m_goOn(goOn) {}
    void ShowInformation(const BatchMessage& /*message*/) override {}
    bool AskYesNo(const BatchMessage& /*message*/) override { return m_goOn; }

private:
    bool m_goOn;
};

// Keeps a record of each file, and the progress of the whole batch.
class RecordingBatchObserver final : public BatchObserver {
public:
    explicit RecordingBatchObserver(SharedProgress& progress) : m_progress(progress) {}

    void OnFileStarted(std::size_t index, std::size_t count, const std::filesystem::path& source) override;
    void OnProgress(std::uint64_t bytesRead, std::uint64_t bytesTotal) override;
    void OnFileFinished(std::size_t index, const ConversionOutcome& outcome) override;
    void OnUnknownExtension(std::size_t index, const std::filesystem::path& source) override;

    std::vector<BatchFileRecord> TakeRecords() { return std::move(m_records); }

private:
    SharedProgress& m_progress;
    std::vector<BatchFileRecord> m_records;
    std::filesystem::path m_source;
    std::size_t m_index = 0;
    std::size_t m_count = 1;
};

// {"source", "code", "result", "outputs"}, then "line" (None for no line) and "detail" when a failed
// file said why, then "check": True in a check run. "code" is None for an unknown extension and for a
// cancelled file. Paths are str as os.fsdecode gives them.
pybind11::dict RecordToPython(const BatchFileRecord& record, bool check);

}  // namespace vemox
