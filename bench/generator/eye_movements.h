#pragma once
// The eye of a simulated participant, sample by sample at 300 Hz: fixations of 100 to 600 ms joined by
// saccades of 20 to 80 ms, now and then a stretch where the eyes are not found. Both export kinds take
// their gaze columns and their eye-movement events from it, so the two agree within one recording.
// A pace above the usual one makes every movement and every AOI run that much shorter, so that an
// export tells of more events per second of recording.

#include <cstdint>

#include "bench/generator/random.h"

namespace benchgen {

inline constexpr std::uint32_t kSamplesPerSecond = 300;

// Milliseconds since the start of the recording at sample `index` (300 Hz: 0, 3, 6, 10, 13, ...).
inline std::uint64_t SampleMilliseconds(std::uint64_t index) { return index * 10 / 3; }

// How often things happen, in thousandths of the usual rate. Whole numbers keep the exports the same on
// every machine; at the usual pace every length is exactly the one drawn.
inline constexpr std::uint32_t kUsualPace = 1000;

// A length drawn for the usual pace, shortened (or lengthened) for `pace`; at least one sample.
inline std::uint32_t Paced(std::int64_t samples, std::uint32_t pace) {
    const std::uint64_t paced = (static_cast<std::uint64_t>(samples) * kUsualPace + pace / 2) / pace;
    return paced == 0 ? 1 : static_cast<std::uint32_t>(paced);
}

enum class EyeState { Fixation, Saccade, Lost };

struct EyeSegment {
    EyeState state = EyeState::Fixation;
    std::uint64_t firstSample = 0;
    std::uint32_t samples = 0;
    std::int32_t x = 960;  // pixels; the fixation point, or where a saccade lands
    std::int32_t y = 540;
    std::uint32_t fixationIndex = 0;  // 1-based count of fixations so far (this one included)
    std::uint32_t saccadeIndex = 0;
};

class EyeMovements {
public:
    explicit EyeMovements(std::uint64_t seed, std::uint32_t pace = kUsualPace) : m_random(seed), m_pace(pace) {
        Begin(EyeState::Fixation);
    }

    const EyeSegment& Segment() const { return m_segment; }
    // Moves on to the segment after the current one.
    void NextSegment();
    // Moves on by one sample; true when that started a new segment.
    bool NextSample() {
        if (++m_sampleInSegment < m_segment.samples) return false;
        NextSegment();
        return true;
    }
    std::uint32_t SampleInSegment() const { return m_sampleInSegment; }
    // A little noise around the current point, for raw gaze samples.
    std::int32_t Jitter() { return static_cast<std::int32_t>(m_random.Between(-12, 12)); }

private:
    void Begin(EyeState state);

    Random m_random;
    std::uint32_t m_pace;
    EyeSegment m_segment;
    std::uint32_t m_sampleInSegment = 0;
};

// Whether one AOI is hit, sample by sample: runs of tens to hundreds of samples hit, longer runs not.
class HitRuns {
public:
    explicit HitRuns(std::uint64_t seed, std::uint32_t pace = kUsualPace) : m_random(seed), m_pace(pace) {
        m_hit = m_random.Chance(250000);
        m_left = Length();
    }
    bool Hit() const { return m_hit; }
    void NextSample() {
        if (--m_left == 0) NextRun();
    }
    // Samples until the run changes, this one included; and a jump to the next run.
    std::uint32_t SamplesLeft() const { return m_left; }
    void NextRun() {
        m_hit = !m_hit;
        m_left = Length();
    }

private:
    std::uint32_t Length() { return Paced(m_hit ? m_random.Between(20, 450) : m_random.Between(100, 2400), m_pace); }

    Random m_random;
    std::uint32_t m_pace;
    bool m_hit = false;
    std::uint32_t m_left = 0;
};

}  // namespace benchgen
