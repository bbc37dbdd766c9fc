#include "engine/engine.h"

#include <exception>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "conversion/conversion_context.h"
#include "conversion/file_source.h"
#include "platform/text_codec.h"
#include "sectioned/vexo_converter.h"
#include "tsv/tsv_converter.h"

namespace vemox {
namespace {

// Passes everything on to the real destination and remembers what it created, so that a cancelled
// conversion can remove exactly its own files.
class TrackingDestination final : public Destination {
public:
    explicit TrackingDestination(Destination& destination) : m_destination(destination) {}

    Creation Create(std::string_view name) override {
        Creation creation = m_destination.Create(name);
        if (creation.status == CreateStatus::Created) {
            m_created.emplace_back(m_names.size(), name.size());
            m_names.append(name);
        }
        return creation;
    }
    std::filesystem::path PathOf(std::string_view name) const override { return m_destination.PathOf(name); }
    bool Remove(std::string_view name) override { return m_destination.Remove(name); }

    void RemoveCreated() {
        for (const auto& [offset, length] : m_created)
            m_destination.Remove(std::string_view(m_names).substr(offset, length));
        m_created.clear();
    }

private:
    Destination& m_destination;
    // The names created, in order, kept in one buffer: a source may create tens of thousands of files.
    std::string m_names;
    std::vector<std::pair<std::size_t, std::size_t>> m_created;  // offset and length in m_names
};

template <class Converter>
ConversionResult RunConverter(ConversionContext& context, ByteSource& source, Destination& destination) {
    Converter converter(context);
    return converter.Convert(source, destination);
}

}  // namespace

ConversionResult ConvertSource(ExportFormat format, ByteSource& source, Destination& destination,
                               ConversionObserver& observer, const CancelToken& cancel) {
    TrackingDestination tracked(destination);
    ConversionContext context(observer, cancel);
    ConversionResult result = ConversionResult::Converted;
    // The one place where a failure that no converter foresaw (memory exhausted on a gigantic line)
    // becomes a code, so that no exception reaches a caller. The converter and its files are gone by
    // the time it is caught: every file it wrote is closed, holding what was written.
    try {
        result = format == ExportFormat::Tsv ? RunConverter<CDorviTsvConverter>(context, source, tracked)
                                             : RunConverter<CDorviVexoConverter>(context, source, tracked);
    } catch (const std::bad_alloc&) {
        result = context.Fail(ConversionResult::MalformedContent, context.CurrentLine(),
                              "not enough memory to convert this file");
    } catch (const std::exception& error) {
        result = context.Fail(ConversionResult::MalformedContent, context.CurrentLine(), error.what());
    }
    // Data that ended because of a cancel proves nothing about the file, whatever the converter made of it.
    if (result == ConversionResult::Cancelled || context.WasCancelled()) {
        tracked.RemoveCreated();
        return ConversionResult::Cancelled;
    }
    if (result != ConversionResult::Converted && context.Failure())
        observer.OnFailureDetail(context.Failure()->line, context.Failure()->reason);
    return result;
}

ConversionResult ConvertFile(ExportFormat format, const std::filesystem::path& source, Destination& destination,
                             ConversionObserver& observer, const CancelToken& cancel) {
    FileSource file;
    if (!file.Open(source)) {
        observer.OnFailureDetail(0, "cannot open " + PathToUtf8(source) + ": " + file.OpenError());
        return ConversionResult::CannotOpen;
    }
    return ConvertSource(format, file, destination, observer, cancel);
}

ConversionResult ConvertBytes(ExportFormat format, std::string_view bytes, Destination& destination,
                              ConversionObserver& observer, const CancelToken& cancel) {
    MemorySource memory(bytes);
    return ConvertSource(format, memory, destination, observer, cancel);
}

}  // namespace vemox
