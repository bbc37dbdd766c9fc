#pragma once
// Where observation files go. A folder on disk (FolderDestination) and a folder in memory
// (MemoryDestination) both serve; the writer above them applies the same naming and counter rules to
// either, so the names they end up with are the same.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace vemox {

// One created file, open for writing.
class OutputFile {
public:
    OutputFile() = default;
    virtual ~OutputFile() = default;
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Writes every byte or returns false.
    virtual bool Write(std::string_view bytes) = 0;
    // False when the system reports that closing failed (the last bytes may be lost).
    virtual bool Close() = 0;
    // Why the latest write or close failed, in plain English.
    virtual std::string LastError() const = 0;
};

// What an exclusive creation of a name found.
enum class CreateStatus {
    Created,  // the file did not exist and is now open for writing
    Taken,    // something of that name exists (a file, a folder, a link): try another name
    Failed,   // nothing exists there, yet it cannot be created (missing folder, bad name...)
};

class Destination {
public:
    struct Creation {
        CreateStatus status = CreateStatus::Failed;
        std::unique_ptr<OutputFile> file;
        std::string error;  // why, when Failed
        // Where the file was created, as PathOf names it, when the destination made the path anyway to
        // create the file; empty otherwise, and then PathOf is asked.
        std::filesystem::path path;
    };

    Destination() = default;
    virtual ~Destination() = default;
    Destination(const Destination&) = delete;
    Destination& operator=(const Destination&) = delete;

    // Creates the file `name` (its bytes, as the writer composed them) only if nothing of that name
    // exists, claiming the name and creating the file in one step: an existing file is never truncated.
    virtual Creation Create(std::string_view name) = 0;
    // Where `name` is or would be: the path reported to observers and named in details.
    virtual std::filesystem::path PathOf(std::string_view name) const = 0;
    // Removes a file that this destination created and that has been closed; false when it could not.
    virtual bool Remove(std::string_view name) = 0;
};

}  // namespace vemox
