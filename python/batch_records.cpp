/*
 * Collects what the batch driver reports about each file and turns each record into the dict a
 * Python caller sees. The observer keeps the current file's source and position from
 * OnFileStarted, because OnProgress and OnFileFinished do not carry them.
 */
#include "python/batch_records.h"

#include "python/python_path.h"

namespace py = pybind11;

namespace vemox {

void RecordingBatchObserver::OnFileStarted(std::size_t index, std::size_t count, const std::filesystem::path& source) {
    m_source = source;
    m_index = index;
    m_count = count;
    m_progress.Set(index, count);
}

void RecordingBatchObserver::OnProgress(std::uint64_t bytesRead, std::uint64_t bytesTotal) {
    const double ofFile = bytesTotal == 0 ? 0.0 : static_cast<double>(bytesRead) / static_cast<double>(bytesTotal);
    // Blends the file's own fraction into the batch: the third of four files (index 2), half read,
    // gives (2 + 0.5) / 4 = 0.625.
    m_progress.Set((static_cast<double>(m_index) + ofFile) / static_cast<double>(m_count));
}

void RecordingBatchObserver::OnFileFinished(std::size_t /*index*/, const ConversionOutcome& outcome) {
    // The source comes from the last OnFileStarted, so that call must come before this one.
    m_records.push_back(BatchFileRecord{m_source, outcome.result, outcome.outputs, outcome.failure});
}

void RecordingBatchObserver::OnUnknownExtension(std::size_t /*index*/, const std::filesystem::path& source) {
    // No OnFileStarted precedes this, so the source is taken from the argument and the result
    // stays empty.
    m_records.push_back(BatchFileRecord{source, std::nullopt, {}, std::nullopt});
}

py::dict RecordToPython(const BatchFileRecord& record, bool check) {
    py::dict json;
    json["source"] = PathToPython(record.source);
    if (!record.result) {
        json["code"] = py::none();
        json["result"] = "UnknownExtension";
    } else {
        // A cancelled file has no outcome code of its own.
        json["code"] = *record.result == ConversionResult::Cancelled ? py::object(py::none())
                                                                     : py::object(py::int_(ToCode(*record.result)));
        json["result"] = py::str(std::string(ConversionResultName(*record.result)));
    }
    py::list outputs;
    for (const auto& output : record.outputs) outputs.append(PathToPython(output));
    json["outputs"] = outputs;
    if (record.detail) {
        json["line"] = record.detail->line == 0 ? py::object(py::none()) : py::object(py::int_(record.detail->line));
        json["detail"] = TextToPython(record.detail->reason);
    }
    if (check) json["check"] = true;
    return json;
}

}  // namespace vemox
