#pragma once
// The one table from outcome code to what the user is told, and what happens next.

#include <cstddef>
#include <string_view>

#include "batch/batch_prompts.h"
#include "vemox/outcome.h"

namespace vemox {

enum class BatchReaction {
    GoOn,  // silently on to the next file
    Ask,   // question box: Yes goes on, No stops
    Stop,  // information box, then the batch stops
};

// What the driver does after `result` (not Cancelled, which always ends the batch without a word) in a
// batch of `fileCount` files.
BatchReaction ReactionTo(ConversionResult result, std::size_t fileCount);

// The text shown for `result`: the question ("The file " + path + suffix) when the reaction is Ask,
// otherwise the information text. Empty for Converted.
NativeString MessageFor(ConversionResult result, std::size_t fileCount, const NativeString& path);

// Widens plain ASCII text to a native string.
NativeString ToNativeText(std::string_view ascii);

inline constexpr std::string_view kUnknownExtensionText = "Unknown file extension.";
// Before a batch: nothing to convert, nowhere to put it. Both front ends check these first.
inline constexpr std::string_view kSelectFileText = "Please select a file to convert.";
inline constexpr std::string_view kSelectFolderText = "Please select a folder to save converted files.";

}  // namespace vemox
