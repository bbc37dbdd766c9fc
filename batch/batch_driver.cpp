#include "batch/batch_driver.h"

#include "batch/extension_rule.h"
#include "batch/messages.h"

namespace vemox {

BatchDriver::BatchDriver(BatchPrompts& prompts, ConverterTable converters, BatchObserver& observer,
                         const CancelToken& cancel)
    : m_prompts(prompts), m_converters(std::move(converters)), m_observer(observer), m_cancel(cancel) {}

BatchOutcome BatchDriver::ConvertSelectedFiles(const std::vector<std::filesystem::path>& sourcePaths,
                                               const std::function<std::filesystem::path()>& destinationFolder) {
    const std::size_t count = sourcePaths.size();
    for (std::size_t index = 0; index < count; ++index) {
        if (m_cancel.IsCancelled()) return BatchOutcome::Cancelled;
        const std::filesystem::path& source = sourcePaths[index];
        const std::optional<ExportFormat> format = FormatOf(source.native());
        if (!format || !m_converters.For(*format)) {
            m_observer.OnUnknownExtension(index, source);
            m_prompts.ShowInformation(ToNativeText(kUnknownExtensionText));
            return BatchOutcome::Stopped;
        }

        const std::filesystem::path destination = destinationFolder();
        m_observer.OnFileStarted(index, count, source);
        const ConversionResult result = m_converters.For(*format)(source, destination, m_observer, m_cancel);
        m_observer.OnFileFinished(index, result);
        if (result == ConversionResult::Cancelled) return BatchOutcome::Cancelled;

        switch (ReactionTo(result, count)) {
            case BatchReaction::GoOn: break;
            case BatchReaction::Ask:
                if (!m_prompts.AskYesNo(MessageFor(result, count, source.native()))) {
                    // A cancel that came while the question was up ends the batch as a cancel.
                    return m_cancel.IsCancelled() ? BatchOutcome::Cancelled : BatchOutcome::Stopped;
                }
                break;
            case BatchReaction::Stop:
                m_prompts.ShowInformation(MessageFor(result, count, source.native()));
                return BatchOutcome::Stopped;
        }
    }
    return BatchOutcome::RanThrough;
}

}  // namespace vemox
