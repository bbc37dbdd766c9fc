#pragma once
// What the generated exports are about: a study of a few recordings one after another, with their names,
// dates, start times and lengths, the pictures shown and the areas of interest on them.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "bench/generator/random.h"

namespace benchgen {

struct RecordingPlan {
    std::string name;                     // "Recording07" (more digits from the 100th on)
    std::string participant;              // "P07"
    std::string date;                     // "04/03/2021": slashes, which file names must not keep
    std::uint64_t startMilliseconds = 0;  // time of day of the first sample
    std::uint64_t samples = 0;
};

inline constexpr std::string_view kProjectName = "Shelf study 2021";

inline constexpr std::array<std::string_view, 16> kAoiNames = {
    "Logo",         "Price tag",     "Product A", "Product B", "Product C", "Headline", "Shelf top", "Shelf middle",
    "Shelf bottom", "Checkout sign", "Face",      "Hands",     "Banner",    "Offer",    "Basket",    "Exit"};

inline constexpr std::array<std::string_view, 6> kMediaNames = {
    "Instructions.png", "Shelf_front.jpg", "Shelf_side.jpg", "Advert_01.mp4", "Checkout.jpg", "Fixation_cross.png"};

// `count` recordings of about `samplesEach` samples (within 10 %), the same for a given seed.
std::vector<RecordingPlan> PlanRecordings(std::uint64_t seed, std::uint32_t count, std::uint64_t samplesEach);

// Which picture is on screen. The usual schedule: each picture stays 5 to 30 seconds, every recording
// begins with the instructions. With stimuli (a MediaScene), a stimulus of 5 to 30 seconds and the
// fixation cross of 2 to 10 seconds take turns, beginning with either at random, so that about a
// quarter of the samples fall on the cross however short the recordings are.
class MediaSchedule {
public:
    explicit MediaSchedule(std::uint64_t seed, bool stimuli = false, std::uint32_t samplesPerSecond = 300)
        : m_random(seed), m_stimuli(stimuli), m_samplesPerSecond(samplesPerSecond) {
        if (m_stimuli) m_current = m_random.Chance(255000) ? kCross : NextStimulus();
        m_left = Length();
    }
    std::size_t Current() const { return m_current; }
    // Moves on by one sample; true when another picture came up.
    bool NextSample() {
        if (--m_left > 0) return false;
        NextPicture();
        return true;
    }
    // Samples until the picture changes, this one included; and a jump to the next picture.
    std::uint64_t SamplesLeft() const { return m_left; }
    void NextPicture() {
        if (m_stimuli) {
            m_current = m_current == kCross ? NextStimulus() : kCross;
        } else {
            m_current = (m_current + 1 + m_random.Next() % (kMediaNames.size() - 1)) % kMediaNames.size();
        }
        m_left = Length();
    }

private:
    static constexpr std::size_t kCross = 5;  // "Fixation_cross.png"
    std::uint64_t Length() {
        const bool shortOne = m_stimuli && m_current == kCross;
        return static_cast<std::uint64_t>(
            m_random.Between(static_cast<std::int64_t>((shortOne ? 2 : 5) * m_samplesPerSecond),
                             static_cast<std::int64_t>((shortOne ? 10 : 30) * m_samplesPerSecond)));
    }
    // One of the four stimuli, another than the one before.
    std::size_t NextStimulus() {
        std::size_t next = 1 + static_cast<std::size_t>(m_random.Between(0, 3));
        if (next == m_lastStimulus) next = next % 4 + 1;
        m_lastStimulus = next;
        return next;
    }

    Random m_random;
    bool m_stimuli;
    std::uint32_t m_samplesPerSecond;
    std::size_t m_current = 0;
    std::size_t m_lastStimulus = 0;
    std::uint64_t m_left = 0;
};

}  // namespace benchgen
