#include "batch/batch_driver.h"

#include "batch/control_ids.h"
#include "batch/extension_rule.h"
#include "batch/messages.h"

namespace {

// Ends the wait cursor on every way out of the Convert command.
class WaitCursor {
public:
    explicit WaitCursor(PlatformOperations& operations) : m_operations(operations) { m_operations.BeginWaitCursor(); }
    ~WaitCursor() { m_operations.EndWaitCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    PlatformOperations& m_operations;
};

}  // namespace

BatchDriver::BatchDriver(PlatformOperations& operations, ConverterTable converters, ConversionObserver& observer)
    : m_operations(operations), m_converters(std::move(converters)), m_observer(observer) {}

bool BatchDriver::ConvertSelectedFiles(const std::vector<std::filesystem::path>& sourcePaths) {
    const std::size_t count = sourcePaths.size();
    for (std::size_t index = 0; index < count; ++index) {
        const std::filesystem::path& source = sourcePaths[index];
        const ConverterEntry* entry = nullptr;
        switch (SourceKindOf(source.native())) {
            case SourceKind::Vexo: entry = &m_converters.vexo; break;
            case SourceKind::Tsv: entry = &m_converters.tsv; break;
            case SourceKind::Unknown: break;
        }
        if (entry == nullptr || !*entry) {
            m_observer.OnUnknownExtension(index, source);
            m_operations.ShowInformation(ToNativeText(kUnknownExtensionText));
            return false;
        }

        const std::filesystem::path destination(m_operations.GetFieldText(IDC_DESTINATION_FOLDER));
        m_observer.OnFileStarted(index, count, source);
        const ConversionResult result = (*entry)(source, destination, m_observer);
        m_observer.OnFileFinished(index, result);

        switch (ReactionTo(result, count)) {
            case BatchReaction::GoOn:
                break;
            case BatchReaction::Ask:
                if (!m_operations.AskYesNo(MessageFor(result, count, source.native()))) return false;
                break;
            case BatchReaction::Stop:
                m_operations.ShowInformation(MessageFor(result, count, source.native()));
                return false;
        }
    }
    return true;
}

ConvertCommandOutcome BatchDriver::RunConvertCommand(const std::vector<std::filesystem::path>& sourcePaths) {
    m_operations.SetControlVisible(IDC_CONVERSION_READY, false);
    WaitCursor waitCursor(m_operations);

    if (m_operations.GetFieldText(IDC_SOURCE_PATH).empty() || sourcePaths.empty()) {
        m_operations.ShowInformation(ToNativeText(kSelectFileText));
        return ConvertCommandOutcome::NoSource;
    }
    if (m_operations.GetFieldText(IDC_DESTINATION_FOLDER).empty()) {
        m_operations.ShowInformation(ToNativeText(kSelectFolderText));
        return ConvertCommandOutcome::NoDestination;
    }
    if (!ConvertSelectedFiles(sourcePaths)) return ConvertCommandOutcome::Stopped;
    m_operations.SetControlVisible(IDC_CONVERSION_READY, true);
    return ConvertCommandOutcome::Completed;
}
