/*
 * Runs the batch loop. For each path, in order, it checks the cancel token, picks the export
 * format from the extension, reads the destination folder, calls the converter and turns the
 * result into a reaction: go on, stop with a message, or ask. Each call resets the tally, which
 * then counts converted and failed files. Under FailureRule::GoOn a stopping message is still
 * shown but the loop moves on. A No answer stops the batch under either rule.
 */
#include "batch/batch_driver.h"

#include "batch/messages.h"

namespace vemox {

BatchDriver::BatchDriver(BatchPrompts& prompts, FileConverter converter, BatchObserver& observer,
                         const CancelToken& cancel, FailureRule rule)
    : m_prompts(prompts), m_converter(std::move(converter)), m_observer(observer), m_cancel(cancel), m_rule(rule) {}

BatchOutcome BatchDriver::ConvertSelectedFiles(const std::vector<std::filesystem::path>& sourcePaths,
                                               const std::function<std::filesystem::path()>& destinationFolder) {
    const std::size_t count = sourcePaths.size();
    // Reset on every call, so Tally() describes only this batch. files is set up front, so after
    // an early stop converted plus failed can be less than files.
    m_tally = BatchTally{count, 0, 0};
    const bool goOn = m_rule == FailureRule::GoOn;
    for (std::size_t index = 0; index < count; ++index) {
        if (m_cancel.IsCancelled()) return BatchOutcome::Cancelled;
        const std::filesystem::path& source = sourcePaths[index];
        const ExportFormat* format = ExportFormatOf(source);
        if (format == nullptr) {
            m_observer.OnUnknownExtension(index, source);
            ++m_tally.failed;
            m_prompts.ShowInformation(BatchMessage{ToNativeText(kUnknownExtensionText), source, std::nullopt});
            if (goOn) continue;
            return BatchOutcome::Stopped;
        }

        // The folder is read per file, after the extension check, so a file with an unknown
        // extension never calls destinationFolder.
        const std::filesystem::path destination = destinationFolder();
        m_observer.OnFileStarted(index, count, source);
        ConversionOutcome outcome = m_converter(*format, source, destination, m_observer, m_cancel);
        m_observer.OnFileFinished(index, outcome);
        // A cancelled file counts as neither converted nor failed, and no message is shown.
        if (outcome.result == ConversionResult::Cancelled) return BatchOutcome::Cancelled;
        ++(outcome.Converted() ? m_tally.converted : m_tally.failed);

        const BatchReaction reaction = ReactionTo(outcome.result, count);
        if (reaction == BatchReaction::GoOn) continue;
        // The converter's failure detail is moved into the message, because the outcome is not
        // used after this.
        BatchMessage message{MessageFor(outcome.result, count, source.native()), source, std::move(outcome.failure)};
        if (reaction == BatchReaction::Stop) {
            m_prompts.ShowInformation(message);
            if (goOn) continue;
            return BatchOutcome::Stopped;
        }
        if (!m_prompts.AskYesNo(message)) {
            // A cancel that came while the question was up ends the batch as a cancel.
            return m_cancel.IsCancelled() ? BatchOutcome::Cancelled : BatchOutcome::Stopped;
        }
    }
    return BatchOutcome::RanThrough;
}

}  // namespace vemox
