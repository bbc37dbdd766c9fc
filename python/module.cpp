// vemox_convert._core: the compiled half of the Python package. It moves data between Python and the
// engine and returns every outcome as a value; the package's Python half (vemox_convert/__init__.py)
// turns failures into exceptions and holds the documentation.

#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "batch/batch_driver.h"
#include "batch/messages.h"
#include "platform/text_codec.h"
#include "python/batch_records.h"
#include "python/columns.h"
#include "python/engine_call.h"
#include "python/held_buffer.h"
#include "python/observation_table.h"
#include "python/python_path.h"
#include "vemox/engine.h"
#include "writing/check_destination.h"

namespace py = pybind11;

namespace vemox {
namespace {

using Cancel = std::shared_ptr<CancelToken>;
// One conversion of a file or of bytes in memory into a destination.
using Conversion = std::function<ConversionOutcome(Destination&, ConversionObserver&, const CancelToken&)>;

class ProgressObserver final : public ConversionObserver {
public:
    explicit ProgressObserver(SharedProgress& progress) : m_progress(progress) {}
    // Feeds the engine's byte counts into the shared fraction that EngineCall polls: 300 of 1200
    // bytes stores 0.25.
    void OnProgress(std::uint64_t bytesRead, std::uint64_t bytesTotal) override {
        m_progress.Set(bytesRead, bytesTotal);
    }

private:
    SharedProgress& m_progress;
};

const ExportFormat& FormatNamed(const std::string& name) {
    const ExportFormat* format = ExportFormatNamed(name);
    if (format == nullptr) {
        std::string known;
        for (const ExportFormat& each : ExportFormats())
            known += (known.empty() ? "'" : ", '") + std::string(each.name) + "'";
        throw py::value_error("format must be one of " + known + ", not '" + name + "'");
    }
    return *format;
}

// The format named by `format`, or else the one that the extension rule finds for `source`; null for
// an extension that names none.
const ExportFormat* FormatFor(const std::optional<std::string>& format, const std::filesystem::path& source) {
    // An explicit format wins over the extension, and an unknown name raises instead of giving
    // null.
    return format ? &FormatNamed(*format) : ExportFormatOf(source);
}

// A line of 0 means the failure has no line.
py::object LineOrNone(std::uint64_t line) { return line == 0 ? py::object(py::none()) : py::object(py::int_(line)); }

// (result name, code or None, outputs, line or None, reason or None): Cancelled has no code.
py::tuple OutcomeToPython(const ConversionOutcome& outcome) {
    py::list outputs;
    for (const auto& output : outcome.outputs) outputs.append(PathToPython(output));
    // Cancelled gets None as its code, as in the batch records.
    const py::object code = outcome.result == ConversionResult::Cancelled
                                ? py::object(py::none())
                                : py::object(py::int_(ToCode(outcome.result)));
    py::object line = py::none();
    py::object reason = py::none();
    if (outcome.failure) {
        line = LineOrNone(outcome.failure->line);
        reason = TextToPython(outcome.failure->reason);
    }
    // UnknownExtension builds the same five fields in the same order.
    return py::make_tuple(std::string(ConversionResultName(outcome.result)), code, outputs, line, reason);
}

py::tuple UnknownExtension() {
    return py::make_tuple("UnknownExtension", py::none(), py::list(), py::none(), py::none());
}

ConversionOutcome Run(const Conversion& conversion, Destination& destination, EngineCall& call) {
    ConversionOutcome outcome;
    // The outcome is written on the engine's thread and read only after EngineCall::Run has joined
    // it. If the job throws, Run rethrows and the outcome is never read.
    call.Run([&](const CancelToken& cancel, SharedProgress& progress) {
        ProgressObserver observer(progress);
        outcome = conversion(destination, observer, cancel);
    });
    // Progress reaches 1.0 only for a conversion that succeeded; a failed or cancelled one keeps
    // its last fraction.
    if (outcome.Converted()) call.ReportFinished();
    return outcome;
}

py::tuple ConvertInto(const Conversion& conversion, py::handle destination, bool check, py::object progress,
                      Cancel cancel) {
    // The destination is read from Python before the job starts, so a bad argument raises before
    // anything is written.
    const std::filesystem::path folder = PathFromPython(destination);
    EngineCall call(std::move(progress), std::move(cancel));
    // A check run goes through CheckDestination with its own CheckState; both live in this frame
    // until the job has been joined.
    if (check) {
        CheckState state;
        CheckDestination into(folder, state);
        return OutcomeToPython(Run(conversion, into, call));
    }
    FolderDestination into(folder);
    return OutcomeToPython(Run(conversion, into, call));
}

py::tuple ConvertFilePy(py::handle source, py::handle destination, const std::optional<std::string>& format, bool check,
                        py::object progress, Cancel cancel) {
    const std::filesystem::path path = PathFromPython(source);
    const ExportFormat* chosen = FormatFor(format, path);
    // An unknown extension is an outcome, not an exception, and comes in the same tuple shape as
    // the others.
    if (chosen == nullptr) return UnknownExtension();
    return ConvertInto([&](Destination& into, ConversionObserver& observer,
                           const CancelToken& token) { return ConvertFile(*chosen, path, into, observer, token); },
                       destination, check, std::move(progress), std::move(cancel));
}

py::tuple ConvertBytesPy(py::handle data, py::handle destination, const std::string& format, bool check,
                         py::object progress, Cancel cancel) {
    // The format is checked before the buffer is held, so a bad name raises ValueError without
    // taking the buffer.
    const ExportFormat& chosen = FormatNamed(format);
    const HeldBuffer held(data);  // released after the engine has ended, whatever happens
    return ConvertInto(
        [&](Destination& into, ConversionObserver& observer, const CancelToken& token) {
            return ConvertBytes(chosen, held.Bytes(), into, observer, token);
        },
        destination, check, std::move(progress), std::move(cancel));
}

// Text of an observation file as a str that gives back its bytes under encode("utf-8", "surrogateescape").
py::str FileTextToPython(std::string_view text) {
    // With surrogateescape, each byte that is not valid UTF-8 becomes a lone surrogate in
    // U+DC80..U+DCFF, which encode("utf-8", "surrogateescape") turns back into that byte.
    PyObject* decoded = PyUnicode_DecodeUTF8(text.data(), static_cast<Py_ssize_t>(text.size()), "surrogateescape");
    if (decoded == nullptr) throw py::error_already_set();
    return py::reinterpret_steal<py::str>(decoded);
}

py::tuple TextColumnToPython(TextColumn& column) {
    py::list texts;
    for (const std::string_view text : column.Texts()) texts.append(FileTextToPython(text));
    // The codes are handed over by move into a Column; the texts become a list of str.
    return py::make_tuple(ColumnOf(std::move(column.Codes())), texts);
}

py::dict TableToPython(ObservationTable& table) {
    py::list files;
    for (const ObservationFile& file : table.files) {
        files.append(py::make_tuple(FileTextToPython(file.name), FileTextToPython(file.date),
                                    FileTextToPython(file.startTime), file.firstRow, file.rowCount));
    }
    py::dict columns;
    columns["files"] = files;
    // time and file are moved out of the table, which is not used after this.
    columns["time"] = ColumnOf(std::move(table.time));
    columns["file"] = ColumnOf(std::move(table.file));
    columns["event"] = TextColumnToPython(table.event);
    columns["action"] = TextColumnToPython(table.action);
    columns["media"] = TextColumnToPython(table.media);
    columns["note"] = TextColumnToPython(table.note);
    return columns;
}

// Converts into memory and reads the observation files back: (outcome, columns or None when it failed).
py::tuple Read(const Conversion& conversion, py::object progress, Cancel cancel) {
    // Files are written into memory instead of a folder and parsed below.
    MemoryDestination memory;
    EngineCall call(std::move(progress), std::move(cancel));
    const ConversionOutcome outcome = Run(conversion, memory, call);
    // Anything but a converted outcome returns None for the columns.
    if (!outcome.Converted()) return py::make_tuple(OutcomeToPython(outcome), py::none());

    ObservationTable table;
    std::string problem;
    {
        // Parsing touches only C++ objects, so the GIL is released and other Python threads run
        // meanwhile.
        const py::gil_scoped_release released;
        // Files are added in the order they were created; the first one that is missing or fails
        // to parse stops the loop with a problem.
        for (const std::string& name : memory.CreatedNames()) {
            const auto file = memory.Entries().find(name);
            if (file == memory.Entries().end() || !AddObservationFile(file->first, file->second, table, problem)) {
                // A name that was created but is no longer in the entries gets this message; a
                // parse failure has already set its own.
                if (problem.empty()) problem = name + ": removed while it was written";
                break;
            }
        }
    }
    // Raised as ValueError even though the outcome was converted, because the files could not be
    // read back.
    if (!problem.empty()) throw py::value_error(static_cast<std::string>(TextToPython(problem)));
    return py::make_tuple(OutcomeToPython(outcome), TableToPython(table));
}

py::tuple ReadFilePy(py::handle source, const std::optional<std::string>& format, py::object progress, Cancel cancel) {
    const std::filesystem::path path = PathFromPython(source);
    const ExportFormat* chosen = FormatFor(format, path);
    // The same pair shape that Read returns: the outcome tuple and None.
    if (chosen == nullptr) return py::make_tuple(UnknownExtension(), py::none());
    return Read([&](Destination& into, ConversionObserver& observer,
                    const CancelToken& token) { return ConvertFile(*chosen, path, into, observer, token); },
                std::move(progress), std::move(cancel));
}

py::tuple ReadBytesPy(py::handle data, const std::string& format, py::object progress, Cancel cancel) {
    const ExportFormat& chosen = FormatNamed(format);
    const HeldBuffer held(data);
    return Read([&](Destination& into, ConversionObserver& observer,
                    const CancelToken& token) { return ConvertBytes(chosen, held.Bytes(), into, observer, token); },
                std::move(progress), std::move(cancel));
}

std::string BatchOutcomeName(BatchOutcome outcome) {
    switch (outcome) {
        case BatchOutcome::RanThrough: return "RanThrough";
        case BatchOutcome::Stopped: return "Stopped";
        case BatchOutcome::Cancelled: return "Cancelled";
    }
    // Reached only by a value outside the three named outcomes.
    return "Unknown";
}

// The batch driver over `sources`, with the command line's rules: on_error="continue" and a check go on
// past every failure (--on-error continue, --check). Returns how the batch ended, the records of the
// files dealt with, and how many of them converted and failed.
py::tuple ConvertBatchPy(const py::iterable& sources, py::handle destination, bool goOn, bool check,
                         py::object progress, Cancel cancel) {
    std::vector<std::filesystem::path> paths;
    // Every path is taken from Python first, so a bad entry raises before any file is converted.
    for (const py::handle source : sources) paths.push_back(PathFromPython(source));
    const std::filesystem::path folder = PathFromPython(destination);

    EngineCall call(std::move(progress), std::move(cancel));
    std::vector<BatchFileRecord> records;
    BatchOutcome ended = BatchOutcome::RanThrough;
    BatchTally tally;
    // Prompts, observer, check state and driver are built inside the job, so all of them live and
    // end on the engine's thread.
    call.Run([&](const CancelToken& token, SharedProgress& shared) {
        // A check run never stops at a failure: the prompts answer true to every question and the
        // rule is GoOn.
        const bool past = goOn || check;
        AnsweringPrompts prompts(past);
        RecordingBatchObserver observer(shared);
        CheckState state;
        BatchDriver driver(prompts, check ? IntoCheck(state) : IntoFolders(), observer, token,
                           past ? FailureRule::GoOn : FailureRule::Dialog);
        // Each file gets a fresh copy of the same destination folder.
        ended = driver.ConvertSelectedFiles(paths, [&folder] { return std::filesystem::path(folder); });
        tally = driver.Tally();
        // Records and tally are taken out before the job returns, while the observer and the
        // driver still exist.
        records = observer.TakeRecords();
    });
    // 1.0 is reported only for a batch that ran through; Stopped and Cancelled keep the last
    // fraction.
    if (ended == BatchOutcome::RanThrough) call.ReportFinished();

    py::list out;
    for (const BatchFileRecord& record : records) out.append(RecordToPython(record, check));
    return py::make_tuple(BatchOutcomeName(ended), out, tally.converted, tally.failed);
}

std::string MessageOf(int code) {
    // The code is cast to ConversionResult as given and the message built with 1 and {}. It goes
    // through a path so that PathToUtf8 yields UTF-8 with U+FFFD for bad units.
    const auto result = static_cast<ConversionResult>(code);
    return PathToUtf8(std::filesystem::path(MessageFor(result, 1, {})));
}

}  // namespace
}  // namespace vemox

PYBIND11_MODULE(_core, module) {
    using namespace vemox;
    module.doc() = "The compiled half of vemox_convert; use the functions of the vemox_convert package.";
    module.attr("__version__") = VEMOX_VERSION;

    // Held by shared_ptr, so the Python object and every EngineCall given cancel=token share one
    // token; the default nullptr means no external cancel.
    py::class_<CancelToken, std::shared_ptr<CancelToken>>(
        module, "CancelToken",
        "Cancels the conversions that it is passed to (cancel=token), from any thread.\n\n"
        "A conversion on another thread than the main one cannot see Ctrl-C: the main thread\n"
        "catches KeyboardInterrupt and calls cancel() on the token that the others use.")
        .def(py::init<>())
        .def("cancel", &CancelToken::Cancel, "Asks every conversion that uses this token to stop.")
        .def_property_readonly("cancelled", &CancelToken::IsCancelled, "Whether cancel() was called.");
    BindColumns(module);

    const auto none = py::none();
    // Everything after destination is keyword-only; a format of None lets the extension decide.
    module.def("convert_file", &ConvertFilePy, py::arg("source"), py::arg("destination"), py::kw_only(),
               py::arg("format") = none, py::arg("check") = false, py::arg("progress") = none,
               py::arg("cancel") = nullptr, "Converts an export file; returns the outcome as a tuple.");
    // Bytes have no extension, so format is required here.
    module.def("convert_bytes", &ConvertBytesPy, py::arg("data"), py::arg("destination"), py::kw_only(),
               py::arg("format"), py::arg("check") = false, py::arg("progress") = none, py::arg("cancel") = nullptr,
               "Converts an export held in a bytes-like object, read in place; returns the outcome as a tuple.");
    module.def("read_file", &ReadFilePy, py::arg("source"), py::kw_only(), py::arg("format") = none,
               py::arg("progress") = none, py::arg("cancel") = nullptr,
               "Converts an export file into memory; returns the outcome and the columns.");
    module.def("read_bytes", &ReadBytesPy, py::arg("data"), py::kw_only(), py::arg("format"),
               py::arg("progress") = none, py::arg("cancel") = nullptr,
               "Converts an export held in a bytes-like object into memory; returns the outcome and the columns.");
    // go_on has no default: the caller must say whether a failure stops the batch.
    module.def("convert_batch", &ConvertBatchPy, py::arg("sources"), py::arg("destination"), py::kw_only(),
               py::arg("go_on"), py::arg("check") = false, py::arg("progress") = none, py::arg("cancel") = nullptr,
               "Runs the batch driver; returns how the batch ended and the records.");
    module.def("message_for", &MessageOf, py::arg("code"), "The message that one failed file gets.");
    module.def(
        "formats",
        [] {
            py::list formats;
            for (const ExportFormat& format : ExportFormats()) {
                formats.append(py::make_tuple(std::string(format.name), std::string(format.extension),
                                              std::string(format.description)));
            }
            return formats;
        },
        "Every export format as (name, extension, description).");
}
