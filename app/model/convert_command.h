#pragma once
// The Convert command as the dialog runs it: it hides the ready label, shows the wait cursor, checks
// that a source and a destination were chosen, and runs the batch, reading the destination field
// before each file. The batch runs on the window's own thread, so while it runs the window goes on
// painting between blocks, and the ready label's place shows which file of how many is being converted
// and how far through it the converter is. Meanwhile only the Exit button takes input: it reads "Cancel"
// and cancels the batch: the file being converted loses its observation files, earlier files keep theirs,
// and no message box follows. Afterwards the button reads "Exit" again and the label reads "Conversion
// is ready", shown only when the batch ran through, or "Conversion cancelled", shown.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

#include "app/model/dialog_controls.h"
#include "batch/batch_driver.h"
#include "batch/batch_observer.h"
#include "batch/batch_prompts.h"
#include "batch/file_converter.h"
#include "vemox/cancel_token.h"

namespace vemox {

inline constexpr std::string_view kReadyText = "Conversion is ready";
inline constexpr std::string_view kCancelledText = "Conversion cancelled";
// The IDCANCEL button's two faces: it closes the dialog, or while a batch runs, cancels the batch.
inline constexpr std::string_view kExitButtonText = "Exit";
inline constexpr std::string_view kCancelButtonText = "Cancel";

enum class ConvertCommandOutcome {
    NoSource,       // "Please select a file to convert."
    NoDestination,  // "Please select a folder to save converted files."
    Stopped,        // the batch stopped early; the ready label stays hidden
    Completed,      // every file was dealt with; the ready label is shown
    Cancelled,      // Cancel ended the batch; the label shows kCancelledText
};

// "Converting file k of n: NN%", with k counted from 1 and the percentage of bytes read, rounded down.
NativeString ProgressText(std::size_t index, std::size_t count, std::uint64_t bytesRead, std::uint64_t bytesTotal);

// It watches its own batch, and the batch's prompts pass through it on their way to the window's.
class DialogConvertCommand : private BatchObserver, private BatchPrompts {
public:
    DialogConvertCommand(BatchPrompts& prompts, DialogControls& controls, FileConverter converter);
    DialogConvertCommand(const DialogConvertCommand&) = delete;
    DialogConvertCommand& operator=(const DialogConvertCommand&) = delete;

    // The Convert command over `sourcePaths`.
    ConvertCommandOutcome Run(const std::vector<std::filesystem::path>& sourcePaths);
    // True while a batch runs; the window's handlers then leave every command alone but Cancel.
    bool IsRunning() const { return m_running; }
    // The Cancel button: the running batch ends within one block of its current file. A press while no
    // batch runs is forgotten when the next one starts.
    void Cancel();

private:
    class RunningScope;

    ConvertCommandOutcome CheckAndConvert(const std::vector<std::filesystem::path>& sourcePaths);
    void OnFileStarted(std::size_t index, std::size_t count, const std::filesystem::path& source) override;
    void OnProgress(std::uint64_t bytesRead, std::uint64_t bytesTotal) override;
    void OnFileFinished(std::size_t index, const ConversionOutcome& outcome) override;
    void ShowProgress(std::uint64_t bytesRead, std::uint64_t bytesTotal);
    // Once the batch is cancelled no box may appear: a question counts as No (which the batch then takes
    // for the cancel), a message is not shown.
    void ShowInformation(const BatchMessage& message) override;
    bool AskYesNo(const BatchMessage& message) override;

    BatchPrompts& m_prompts;
    DialogControls& m_controls;
    CancelToken m_cancel;
    BatchDriver m_driver;
    bool m_running = false;
    std::size_t m_fileIndex = 0;
    std::size_t m_fileCount = 0;
    NativeString m_shownText;
};

}  // namespace vemox
