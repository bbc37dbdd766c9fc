#pragma once
// One conversion, run the way a test needs it, and everything that came out of it: the code, the
// failure details, the files reported and the files the destination holds afterwards. Converter tests
// run from memory into memory; tests of files, folders and faults run on disk through the batch's
// standard converters.

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/recording_observer.h"
#include "vemox/cancel_token.h"
#include "vemox/engine.h"
#include "vemox/memory_destination.h"
#include "vemox/outcome.h"

namespace vemox::test {

struct Outcome {
    ConversionResult result = ConversionResult::Converted;
    std::vector<std::filesystem::path> outputs;  // reported as created, in order
    std::vector<FailureDetail> details;          // the failure's detail, if any
    std::map<std::string, std::string> files;    // what the destination holds afterwards: name -> bytes

    std::vector<std::string> FileNames() const;
    // The bytes of the only file; "" unless there is exactly one.
    std::string OnlyFile() const;
    // The reason of the last detail; "" without one.
    std::string LastDetail() const;
};

// The two formats of the engine's table.
const ExportFormat& Tsv();
const ExportFormat& Vexo();

// Converts `bytes` from memory into `destination` (which may hold files already).
Outcome ConvertInMemory(const ExportFormat& format, std::string_view bytes, MemoryDestination& destination,
                        RecordingObserver& observer, const CancelToken& cancel = NeverCancelled());
// The same into an empty destination.
Outcome ConvertInMemory(const ExportFormat& format, std::string_view bytes);
// A sectioned export so.
Outcome ConvertVexo(std::string_view bytes);
// The same, the bytes handed to the converter in blocks of `blockSize` (a file's are 256 KiB): what
// happens at the end of one block and the start of the next shows on small exports.
Outcome ConvertInBlocks(const ExportFormat& format, std::string_view bytes, std::size_t blockSize);

// Converts the file `source` into the folder `destination` as the batch does, in the format its
// extension names.
Outcome ConvertOnDisk(const std::filesystem::path& source, const std::filesystem::path& destination,
                      RecordingObserver& observer, const CancelToken& cancel = NeverCancelled());
Outcome ConvertOnDisk(const std::filesystem::path& source, const std::filesystem::path& destination);

// "Converted (0)", "CannotOpen (1)", ...; and an outcome with its outputs and details: readable in
// assertion messages.
std::string Describe(ConversionResult result);
std::string Describe(const Outcome& outcome);

// The files of `folder` with their contents, by name.
std::map<std::string, std::string> FolderContents(const std::filesystem::path& folder);

#ifndef _WIN32
// Runs `body` in a forked child and returns its exit code (-signal when a signal ended it). The child
// never returns into the test framework.
int RunInChild(const std::function<int()>& body);
#endif

}  // namespace vemox::test
