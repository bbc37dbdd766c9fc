#include "app/model/convert_command.h"

#include <string>
#include <utility>

#include "app/control_ids.h"
#include "batch/messages.h"

namespace vemox {

NativeString ProgressText(std::size_t index, std::size_t count, std::uint64_t bytesRead, std::uint64_t bytesTotal) {
    const std::uint64_t percent = bytesRead >= bytesTotal ? 100 : bytesRead * 100 / bytesTotal;
    return ToNativeText("Converting file " + std::to_string(index + 1) + " of " + std::to_string(count) + ": " +
                        std::to_string(percent) + "%");
}

// Input off and the running flag up for the length of one command, whichever way it ends.
class DialogConvertCommand::RunningScope {
public:
    explicit RunningScope(DialogConvertCommand& command) : m_command(command) {
        m_command.m_running = true;
        m_command.m_shownText.clear();
        m_command.m_controls.SetInputEnabled(false);
    }
    ~RunningScope() {
        m_command.m_controls.SetInputEnabled(true);
        m_command.m_running = false;
    }
    RunningScope(const RunningScope&) = delete;
    RunningScope& operator=(const RunningScope&) = delete;

private:
    DialogConvertCommand& m_command;
};

namespace {

// Ends the wait cursor on every way out of the command.
class WaitCursor {
public:
    explicit WaitCursor(DialogControls& controls) : m_controls(controls) { m_controls.BeginWaitCursor(); }
    ~WaitCursor() { m_controls.EndWaitCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    DialogControls& m_controls;
};

// The Exit button reads "Cancel" for the length of a batch, whichever way it ends.
class CancelButton {
public:
    explicit CancelButton(DialogControls& controls) : m_controls(controls) {
        m_controls.SetFieldText(IDCANCEL, ToNativeText(kCancelButtonText));
    }
    ~CancelButton() { m_controls.SetFieldText(IDCANCEL, ToNativeText(kExitButtonText)); }
    CancelButton(const CancelButton&) = delete;
    CancelButton& operator=(const CancelButton&) = delete;

private:
    DialogControls& m_controls;
};

}  // namespace

DialogConvertCommand::DialogConvertCommand(BatchPrompts& prompts, DialogControls& controls, FileConverter converter)
    : m_prompts(prompts), m_controls(controls), m_driver(*this, std::move(converter), *this, m_cancel) {}

ConvertCommandOutcome DialogConvertCommand::Run(const std::vector<std::filesystem::path>& sourcePaths) {
    ConvertCommandOutcome outcome;
    {
        RunningScope running(*this);
        outcome = CheckAndConvert(sourcePaths);
    }
    // The progress may still stand in the label; the label itself is shown only after a batch that ran
    // through or was cancelled.
    const bool cancelled = outcome == ConvertCommandOutcome::Cancelled;
    m_controls.SetFieldText(IDC_CONVERSION_READY, ToNativeText(cancelled ? kCancelledText : kReadyText));
    m_controls.SetControlVisible(IDC_CONVERSION_READY, cancelled || outcome == ConvertCommandOutcome::Completed);
    return outcome;
}

void DialogConvertCommand::Cancel() { m_cancel.Cancel(); }

ConvertCommandOutcome DialogConvertCommand::CheckAndConvert(const std::vector<std::filesystem::path>& sourcePaths) {
    m_controls.SetControlVisible(IDC_CONVERSION_READY, false);
    const WaitCursor waitCursor(m_controls);
    if (m_controls.GetFieldText(IDC_SOURCE_PATH).empty() || sourcePaths.empty()) {
        m_prompts.ShowInformation(BatchMessage{ToNativeText(kSelectFileText), {}, {}});
        return ConvertCommandOutcome::NoSource;
    }
    if (m_controls.GetFieldText(IDC_DESTINATION_FOLDER).empty()) {
        m_prompts.ShowInformation(BatchMessage{ToNativeText(kSelectFolderText), {}, {}});
        return ConvertCommandOutcome::NoDestination;
    }
    BatchOutcome batch;
    {
        const CancelButton cancelButton(m_controls);
        m_cancel.Reset();
        batch = m_driver.ConvertSelectedFiles(
            sourcePaths, [this] { return std::filesystem::path(m_controls.GetFieldText(IDC_DESTINATION_FOLDER)); });
    }
    // A cancel that came after the last file was converted leaves a batch that ran through.
    if (batch == BatchOutcome::RanThrough) {
        m_controls.SetControlVisible(IDC_CONVERSION_READY, true);
        return ConvertCommandOutcome::Completed;
    }
    // A batch that stopped at a message it could not show (the cancel came as the file ended) was cancelled.
    return batch == BatchOutcome::Cancelled || m_cancel.IsCancelled() ? ConvertCommandOutcome::Cancelled
                                                                      : ConvertCommandOutcome::Stopped;
}

void DialogConvertCommand::OnFileStarted(std::size_t index, std::size_t count, const std::filesystem::path&) {
    m_fileIndex = index;
    m_fileCount = count;
    ShowProgress(0, 1);
    m_controls.SetControlVisible(IDC_CONVERSION_READY, true);
    m_controls.KeepResponsive();
}

void DialogConvertCommand::OnProgress(std::uint64_t bytesRead, std::uint64_t bytesTotal) {
    ShowProgress(bytesRead, bytesTotal);
    m_controls.KeepResponsive();
}

// A question about the file may follow; meanwhile the label says that its converter is done with it.
// A cancelled file was not read through, and the label soon says so.
void DialogConvertCommand::OnFileFinished(std::size_t, const ConversionOutcome& outcome) {
    if (outcome.result != ConversionResult::Cancelled) ShowProgress(1, 1);
    m_controls.KeepResponsive();
}

void DialogConvertCommand::ShowProgress(std::uint64_t bytesRead, std::uint64_t bytesTotal) {
    // Only a changed text is set, so the label does not flicker once per block.
    NativeString text = ProgressText(m_fileIndex, m_fileCount, bytesRead, bytesTotal);
    if (text == m_shownText) return;
    m_shownText = std::move(text);
    m_controls.SetFieldText(IDC_CONVERSION_READY, m_shownText);
}

void DialogConvertCommand::ShowInformation(const BatchMessage& message) {
    if (!m_cancel.IsCancelled()) m_prompts.ShowInformation(message);
}

bool DialogConvertCommand::AskYesNo(const BatchMessage& message) {
    return !m_cancel.IsCancelled() && m_prompts.AskYesNo(message);
}

}  // namespace vemox
