#pragma once
// The Convert command as the dialog runs it: it hides the ready label, shows the wait cursor, checks
// that a source and a destination were chosen, and runs the batch, reading the destination field
// before each file. The batch runs on the window's own thread, so while it runs the window takes no
// input but goes on painting, and the ready label's place shows which file of how many is being
// converted and how far through it the converter is. Afterwards the label reads "Conversion is ready"
// again and is shown only when the batch ran through.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

#include "app/model/dialog_controls.h"
#include "batch/batch_driver.h"
#include "batch/batch_observer.h"
#include "batch/batch_prompts.h"
#include "batch/converter_table.h"

namespace vemox {

inline constexpr std::string_view kReadyText = "Conversion is ready";

enum class ConvertCommandOutcome {
    NoSource,       // "Please select a file to convert."
    NoDestination,  // "Please select a folder to save converted files."
    Stopped,        // the batch stopped early; the ready label stays hidden
    Completed,      // every file was dealt with; the ready label is shown
};

// "Converting file k of n: NN%", with k counted from 1 and the percentage of bytes read, rounded down.
NativeString ProgressText(std::size_t index, std::size_t count, std::uint64_t bytesRead, std::uint64_t bytesTotal);

class DialogConvertCommand : private BatchObserver {
public:
    DialogConvertCommand(BatchPrompts& prompts, DialogControls& controls, ConverterTable converters);
    DialogConvertCommand(const DialogConvertCommand&) = delete;
    DialogConvertCommand& operator=(const DialogConvertCommand&) = delete;

    // The Convert command over `sourcePaths`.
    ConvertCommandOutcome Run(const std::vector<std::filesystem::path>& sourcePaths);
    // True while a batch runs; the window's handlers then leave every command alone.
    bool IsRunning() const { return m_running; }

private:
    class RunningScope;

    ConvertCommandOutcome CheckAndConvert(const std::vector<std::filesystem::path>& sourcePaths);
    void OnFileStarted(std::size_t index, std::size_t count, const std::filesystem::path& source) override;
    void OnProgress(std::uint64_t bytesRead, std::uint64_t bytesTotal) override;
    void OnFileFinished(std::size_t index, ConversionResult result) override;
    void ShowProgress(std::uint64_t bytesRead, std::uint64_t bytesTotal);

    BatchPrompts& m_prompts;
    DialogControls& m_controls;
    BatchDriver m_driver;
    bool m_running = false;
    std::size_t m_fileIndex = 0;
    std::size_t m_fileCount = 0;
    NativeString m_shownText;
};

}  // namespace vemox
