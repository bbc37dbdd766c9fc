#pragma once
// What the engine asks of the worker script that runs it (web/page/engine_worker.js, `self.vxHost`):
// the bytes of the chosen files, the observation files it creates, and the person at the page. Each
// call is one function of that script; those marked "may wait" return only once a promise of the
// script has settled (the engine's stack is set aside meanwhile, Asyncify), so the worker takes
// messages (a cancel, an answer) while they wait.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vemox::web::host {

// ---- The chosen files ------------------------------------------------------------------------------

std::uint64_t FileSize(int file);
// Copies up to `capacity` bytes of file `file` that have arrived into `into`. Returns how many (at
// least 1), 0 at the end of the file, kReadFailed after a read error, or kNothingYet when the next
// bytes are still on their way: then AwaitBytes, and ask again.
inline constexpr std::int64_t kNothingYet = -1;
inline constexpr std::int64_t kReadFailed = -2;
std::int64_t TakeBytes(int file, char* into, std::size_t capacity);
void AwaitBytes(int file);  // may wait
std::string ReadError(int file);

// ---- Observation files -----------------------------------------------------------------------------

// Creates `name` (UTF-8) only if nothing of that name is there: its handle (0 or more), kTaken, or
// kCreateFailed (CreateError says why). May wait.
inline constexpr int kTaken = -1;
inline constexpr int kCreateFailed = -2;
int CreateOutput(std::string_view name);
std::string CreateError();
// Appends bytes; false when they could not be written (OutputError says why). May wait.
bool WriteOutput(int output, const char* bytes, std::size_t size);
// `crc` is the CRC-32 of every byte written, for the zip. May wait.
bool CloseOutput(int output, std::uint32_t crc);
std::string OutputError(int output);
// Removes a closed file this batch created. May wait.
bool RemoveOutput(std::string_view name);
// True when the page keeps the files for a zip, which needs their CRC-32.
bool WantsCrc();

// ---- The page --------------------------------------------------------------------------------------

void FileStarted(std::size_t index, std::size_t count);
void Progress(std::uint64_t bytesRead, std::uint64_t bytesTotal);
void FileFinished(std::size_t index, int code, std::string_view result, std::uint64_t line, std::string_view reason);
// An information message; the batch goes on at once (the page shows it until the next batch).
void ShowMessage(std::string_view text, std::uint64_t line, std::string_view reason);
// A question with Yes and No; true for Yes. May wait (until it is answered, or the batch cancelled).
bool Ask(std::string_view text, std::uint64_t line, std::string_view reason);
// Memory has run out: the engine stops right after this call.
void OutOfMemory();
// True once the page asked to cancel the running batch (it can only have asked while a call that may
// wait was waiting).
bool CancelRequested();

}  // namespace vemox::web::host
