#pragma once
// The batch: every selected file, in list order, to the converter that its extension names, and each
// outcome turned into the user's next step (go on, ask, or stop with a message). Also the Convert
// command around it: the checks of source and destination, the wait cursor and the ready label.

#include <cstddef>
#include <filesystem>
#include <vector>

#include "batch/conversion_observer.h"
#include "batch/converter_table.h"
#include "batch/platform_operations.h"

enum class ConvertCommandOutcome {
    NoSource,       // "Please select a file to convert."
    NoDestination,  // "Please select a folder to save converted files."
    Stopped,        // the batch stopped early; the ready label stays hidden
    Completed,      // every file was dealt with; the ready label is shown
};

class BatchDriver {
public:
    BatchDriver(PlatformOperations& operations, ConverterTable converters,
                ConversionObserver& observer = NullObserver());

    // Converts every path in order. True when the whole list was dealt with (converted, or skipped with
    // Yes), false when the batch stopped early. The destination is read from its field before each file.
    bool ConvertSelectedFiles(const std::vector<std::filesystem::path>& sourcePaths);

    // The Convert command: hides the ready label, checks the selection and the destination, runs the
    // batch under the wait cursor and shows the ready label when it ran through.
    ConvertCommandOutcome RunConvertCommand(const std::vector<std::filesystem::path>& sourcePaths);

private:
    PlatformOperations& m_operations;
    ConverterTable m_converters;
    ConversionObserver& m_observer;
};
