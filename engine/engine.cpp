#include "vemox/engine.h"

#include <cstdint>
#include <exception>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "common/conversion_context.h"
#include "engine/convert_source.h"
#include "platform/text_codec.h"
#include "reading/file_source.h"
#include "vemox/output_paths.h"

namespace vemox {
namespace {

// Passes everything on to the real destination, reports each file it creates, and remembers them: the
// outcome lists them, and a cancelled conversion removes exactly these.
class TrackingDestination final : public Destination {
public:
    TrackingDestination(Destination& destination, ConversionObserver& observer)
        : m_destination(destination), m_observer(observer) {}

    Creation Create(std::string_view name) override {
        Creation creation = m_destination.Create(name);
        if (creation.status == CreateStatus::Created) {
            m_lengths.push_back(static_cast<std::uint32_t>(name.size()));  // a name is far shorter than 4 GiB
            m_names.append(name);
            // The path reported is the one the outcome lists: made once per file, as it is created, rather
            // than all again once the conversion is over.
            if (creation.path.empty()) creation.path = m_destination.PathOf(name);
            m_paths.Add(creation.path);
            m_observer.OnOutputCreated(creation.path);
        }
        return creation;
    }
    std::filesystem::path PathOf(std::string_view name) const override { return m_destination.PathOf(name); }
    bool Remove(std::string_view name) override { return m_destination.Remove(name); }

    OutputPaths TakeCreatedPaths() { return std::move(m_paths); }
    void RemoveCreated() {
        ForEachCreated([&](std::string_view name) { m_destination.Remove(name); });
        m_lengths.clear();
        m_names.clear();
        m_paths.Clear();
    }

private:
    template <class Visit>
    void ForEachCreated(Visit visit) const {
        std::size_t offset = 0;
        for (const std::size_t length : m_lengths) {
            visit(std::string_view(m_names).substr(offset, length));
            offset += length;
        }
    }

    Destination& m_destination;
    ConversionObserver& m_observer;
    // The names created, in order, one after the other in one buffer (a source may create tens of
    // thousands of files), for their removal by name.
    std::string m_names;
    std::vector<std::uint32_t> m_lengths;
    OutputPaths m_paths;  // the same files, as the outcome lists them
};

}  // namespace

ConversionOutcome ConvertSource(const ExportFormat& format, ByteSource& source, Destination& destination,
                                ConversionObserver& observer, const CancelToken& cancel) {
    TrackingDestination tracked(destination, observer);
    ConversionContext context(observer, cancel);
    ConversionOutcome outcome;
    // The one place where a failure that no converter foresaw (memory exhausted on a gigantic line)
    // becomes a code, so that no exception reaches a caller. The converter and its files are gone by
    // the time it is caught: every file it wrote is closed, holding what was written.
    try {
        outcome.result = format.convert(context, source, tracked);
    } catch (const std::bad_alloc&) {
        outcome.result = context.Fail(ConversionResult::MalformedContent, context.LineAtHand(),
                                      "not enough memory to convert this file");
    } catch (const std::exception& error) {
        outcome.result = context.Fail(ConversionResult::MalformedContent, context.LineAtHand(), error.what());
    }
    // Data that ended because of a cancel proves nothing about the file, whatever the converter made of it.
    if (outcome.result == ConversionResult::Cancelled || context.WasCancelled()) {
        tracked.RemoveCreated();
        outcome.result = ConversionResult::Cancelled;
        return outcome;
    }
    if (!outcome.Converted()) outcome.failure = context.TakeFailure();
    outcome.outputs = tracked.TakeCreatedPaths();
    return outcome;
}

ConversionOutcome ConvertFile(const ExportFormat& format, const std::filesystem::path& source, Destination& destination,
                              ConversionObserver& observer, const CancelToken& cancel) {
    FileSource file;
    if (!file.Open(source)) {
        return ConversionOutcome{ConversionResult::CannotOpen,
                                 FailureDetail{0, "cannot open " + PathToUtf8(source) + ": " + file.OpenError()},
                                 {}};
    }
    return ConvertSource(format, file, destination, observer, cancel);
}

ConversionOutcome ConvertBytes(const ExportFormat& format, std::string_view bytes, Destination& destination,
                               ConversionObserver& observer, const CancelToken& cancel) {
    MemorySource memory(bytes);
    return ConvertSource(format, memory, destination, observer, cancel);
}

}  // namespace vemox
