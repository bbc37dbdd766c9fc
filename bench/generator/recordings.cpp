/*
 * Plans the recordings of a study from one sub-stream of the seed, drawing day, month, start time
 * and length for each in a fixed order.
 */
#include "bench/generator/recordings.h"

#include <algorithm>

#include "bench/generator/random.h"

namespace benchgen {

namespace {
std::string TwoDigits(std::uint64_t value) {
    // Only the last two digits show, so it suits values below 100.
    return std::string{static_cast<char>('0' + value / 10 % 10), static_cast<char>('0' + value % 10)};
}
// A recording's number: two digits as in the first exports, more where a study has more recordings
// (names must stay distinct).
std::string Number(std::uint64_t value) { return value < 100 ? TwoDigits(value) : std::to_string(value); }
}  // namespace

std::vector<RecordingPlan> PlanRecordings(std::uint64_t seed, std::uint32_t count, std::uint64_t samplesEach) {
    Random random(SubSeed(seed, 1));
    std::vector<RecordingPlan> plans;
    plans.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        RecordingPlan plan;
        plan.name = "Recording" + Number(i + 1);
        plan.participant = "P" + Number(i + 1);
        // Days stop at 28, so every month has them.
        plan.date = TwoDigits(static_cast<std::uint64_t>(random.Between(1, 28))) + "/" +
                    TwoDigits(static_cast<std::uint64_t>(random.Between(1, 12))) + "/2021";
        // Between 08:00 and 17:00, in milliseconds since midnight.
        plan.startMilliseconds = static_cast<std::uint64_t>(random.Between(8 * 3600000, 17 * 3600000));
        const auto spread = static_cast<std::int64_t>(samplesEach / 10);
        // Within 10 % of samplesEach: 3000 gives a spread of 300, so 2700 to 3300; never below one
        // sample.
        plan.samples = static_cast<std::uint64_t>(
            std::max<std::int64_t>(1, static_cast<std::int64_t>(samplesEach) + random.Between(-spread, spread)));
        plans.push_back(std::move(plan));
    }
    return plans;
}

}  // namespace benchgen
