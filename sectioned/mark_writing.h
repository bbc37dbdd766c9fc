#pragma once
// The marks of the observation file, written in time order: each is formatted from its event row again
// (the timeline keeps only its time and row), in batches, one write each.

#include <cstddef>
#include <span>

#include "sectioned/event_rows.h"
#include "sectioned/timeline.h"
#include "vemox/cancel_token.h"
#include "writing/observation_writer.h"

namespace vemox {

// Marks formatted and written between two looks at the cancel token: a few milliseconds of work, and
// one write.
inline constexpr std::size_t kMarksPerBatch = 4096;

// Writes `marks` (in time order) through `writer`, whose file is open. Formatting is most of the work:
// this thread and a helper take batches in turn, each formats the batch it took and writes it as soon
// as the batch before is written, so that one writes while the other formats. Stops early when the
// writer fails or the token is cancelled; true when every mark was written.
bool WriteMarksInOrder(std::span<const TimelineEntry> marks, const ExportSection& events, const EventColumns& columns,
                       CDorviObservationWriter& writer, const CancelToken& cancel);

}  // namespace vemox
