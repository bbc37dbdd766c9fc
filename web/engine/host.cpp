// The worker script's functions as the engine calls them. Each forwards to `self.vxHost` (see
// web/page/engine_worker.js); those that may wait go through Asyncify.handleSleep, which returns at once
// when the script's answer is no promise. 64-bit numbers cross as doubles (exact below 2^53), text as
// UTF-8 with its length.
#include "web/engine/host.h"

#include <emscripten.h>

#include <cstdlib>

// clang-format off
EM_JS(double, vx_file_size, (int file), { return self.vxHost.fileSize(file); });
// Returns the count as a double so that the negative codes of host.h, kNothingYet and kReadFailed,
// cross in the same value; TakeBytes turns it back into a signed 64-bit number.
EM_JS(double, vx_take_bytes, (int file, char* into, double capacity), {
    return self.vxHost.takeBytes(file, into, capacity);
});
// Returns nothing: waking only resumes the engine, which then calls TakeBytes again to learn what
// arrived.
EM_JS(void, vx_await_bytes, (int file), {
    return Asyncify.handleSleep((wakeUp) => self.vxHost.settle(self.vxHost.awaitBytes(file), wakeUp));
});
// The script's text comes back as heap memory that the engine then owns; TakeText copies it and
// releases it with std::free, and a null pointer stands for no text.
EM_JS(char*, vx_read_error, (int file), { return self.vxHost.toHeap(self.vxHost.readError(file)); });

// The name crosses as a pointer and a byte count, so UTF8ToString reads exactly `size` bytes and a
// string_view with no trailing NUL works.
EM_JS(int, vx_create_output, (const char* name, int size), {
    return Asyncify.handleSleep(
        (wakeUp) => self.vxHost.settle(self.vxHost.createOutput(UTF8ToString(name, size)), wakeUp));
});
EM_JS(char*, vx_create_error, (), { return self.vxHost.toHeap(self.vxHost.createError()); });
EM_JS(int, vx_write_output, (int output, const char* bytes, double size), {
    return Asyncify.handleSleep(
        (wakeUp) => self.vxHost.settle(self.vxHost.writeOutput(output, bytes, size), wakeUp));
});
// The CRC crosses as a double: every 32-bit unsigned value is exact in one, where an int parameter
// would turn values from 2^31 up negative.
EM_JS(int, vx_close_output, (int output, double crc), {
    return Asyncify.handleSleep((wakeUp) => self.vxHost.settle(self.vxHost.closeOutput(output, crc), wakeUp));
});
EM_JS(char*, vx_output_error, (int output), { return self.vxHost.toHeap(self.vxHost.outputError(output)); });
EM_JS(int, vx_remove_output, (const char* name, int size), {
    return Asyncify.handleSleep(
        (wakeUp) => self.vxHost.settle(self.vxHost.removeOutput(UTF8ToString(name, size)), wakeUp));
});
// Answered at once, so it goes through no Asyncify.handleSleep.
EM_JS(int, vx_wants_crc, (), { return self.vxHost.wantsCrc() ? 1 : 0; });

EM_JS(void, vx_file_started, (double index, double count), { self.vxHost.fileStarted(index, count); });
EM_JS(void, vx_progress, (double read, double total), { self.vxHost.progress(read, total); });
EM_JS(void, vx_file_finished, (double index, int code, const char* result, int resultSize, double line,
                               const char* reason, int reasonSize), {
    self.vxHost.fileFinished(index, code, UTF8ToString(result, resultSize), line, UTF8ToString(reason, reasonSize));
});
EM_JS(void, vx_show_message, (const char* text, int textSize, double line, const char* reason, int reasonSize), {
    self.vxHost.showMessage(UTF8ToString(text, textSize), line, UTF8ToString(reason, reasonSize));
});
EM_JS(int, vx_ask, (const char* text, int textSize, double line, const char* reason, int reasonSize), {
    return Asyncify.handleSleep((wakeUp) => self.vxHost.settle(
        self.vxHost.ask(UTF8ToString(text, textSize), line, UTF8ToString(reason, reasonSize)), wakeUp));
});
EM_JS(int, vx_cancel_requested, (), { return self.vxHost.cancelRequested() ? 1 : 0; });
EM_JS(void, vx_out_of_memory, (), { self.vxHost.outOfMemory(); });
// clang-format on

namespace vemox::web::host {
namespace {

int SizeOf(std::string_view text) { return static_cast<int>(text.size()); }

// Text the script handed over in memory of the heap (toHeap), taken over and freed.
std::string TakeText(char* text) {
    if (text == nullptr) return {};
    // std::string(text) copies up to the first NUL, so the script's text must end in one;
    // std::free then releases the whole block.
    std::string taken(text);
    std::free(text);
    return taken;
}

}  // namespace

std::uint64_t FileSize(int file) { return static_cast<std::uint64_t>(vx_file_size(file)); }
std::int64_t TakeBytes(int file, char* into, std::size_t capacity) {
    return static_cast<std::int64_t>(vx_take_bytes(file, into, static_cast<double>(capacity)));
}
void AwaitBytes(int file) { vx_await_bytes(file); }
std::string ReadError(int file) { return TakeText(vx_read_error(file)); }

int CreateOutput(std::string_view name) { return vx_create_output(name.data(), SizeOf(name)); }
std::string CreateError() { return TakeText(vx_create_error()); }
bool WriteOutput(int output, const char* bytes, std::size_t size) {
    return vx_write_output(output, bytes, static_cast<double>(size)) != 0;
}
// The 32-bit CRC widens implicitly to the double that vx_close_output takes.
bool CloseOutput(int output, std::uint32_t crc) { return vx_close_output(output, crc) != 0; }
std::string OutputError(int output) { return TakeText(vx_output_error(output)); }
bool RemoveOutput(std::string_view name) { return vx_remove_output(name.data(), SizeOf(name)) != 0; }
bool WantsCrc() { return vx_wants_crc() != 0; }

// Page notifications: none of these wait, so the engine carries on as soon as the script returns.
void FileStarted(std::size_t index, std::size_t count) {
    vx_file_started(static_cast<double>(index), static_cast<double>(count));
}
void Progress(std::uint64_t bytesRead, std::uint64_t bytesTotal) {
    vx_progress(static_cast<double>(bytesRead), static_cast<double>(bytesTotal));
}
// Both texts go out with their lengths, so neither result nor reason needs a terminating NUL, and
// either may be empty.
void FileFinished(std::size_t index, int code, std::string_view result, std::uint64_t line, std::string_view reason) {
    vx_file_finished(static_cast<double>(index), code, result.data(), SizeOf(result), static_cast<double>(line),
                     reason.data(), SizeOf(reason));
}
void ShowMessage(std::string_view text, std::uint64_t line, std::string_view reason) {
    vx_show_message(text.data(), SizeOf(text), static_cast<double>(line), reason.data(), SizeOf(reason));
}
// Any nonzero answer from the script counts as Yes.
bool Ask(std::string_view text, std::uint64_t line, std::string_view reason) {
    return vx_ask(text.data(), SizeOf(text), static_cast<double>(line), reason.data(), SizeOf(reason)) != 0;
}
// Checked by the engine between calls; it does not wait, so it only reports what the script has
// already recorded.
bool CancelRequested() { return vx_cancel_requested() != 0; }
// Goes through no Asyncify.handleSleep, since the caller in out_of_memory.cpp aborts as soon as it
// returns.
void OutOfMemory() { vx_out_of_memory(); }

}  // namespace vemox::web::host
