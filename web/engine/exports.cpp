// What the worker script calls: the batch, and the texts of the batch rules that the page shows itself.
#include <emscripten.h>

#include <string>
#include <vector>

#include "batch/messages.h"
#include "web/engine/page_batch.h"

namespace {

std::string g_text;  // the latest text handed out; valid until the next call

const char* HandOut(std::string text) {
    g_text = std::move(text);
    return g_text.c_str();
}

}  // namespace

extern "C" {

// Converts `count` files whose names lie one after the other at `names`, each ended by a NUL. Returns
// the BatchOutcome: 0 ran through, 1 stopped, 2 cancelled.
EMSCRIPTEN_KEEPALIVE int vx_run_batch(const char* names, int count) {
    std::vector<std::string> list;
    list.reserve(static_cast<std::size_t>(count));
    for (int index = 0; index < count; ++index) {
        list.emplace_back(names);
        names += list.back().size() + 1;
    }
    return static_cast<int>(vemox::web::RunPageBatch(list));
}

// The message of the batch rules for code `code` in a batch of `count` files, about `path`; for a
// conversion that the worker could not finish (it ran out of memory), which the engine would have
// reported as that code.
EMSCRIPTEN_KEEPALIVE const char* vx_message_for(int code, int count, const char* path) {
    return HandOut(vemox::MessageFor(static_cast<vemox::ConversionResult>(code), static_cast<std::size_t>(count),
                                     path != nullptr ? path : ""));
}

// 1: "Please select a file to convert.", 2: "Please select a folder to save converted files.".
EMSCRIPTEN_KEEPALIVE const char* vx_batch_text(int which) {
    return HandOut(std::string(which == 1 ? vemox::kSelectFileText : vemox::kSelectFolderText));
}

}  // extern "C"
