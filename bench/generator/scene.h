#pragma once
// What is on screen in a recording and which areas of interest it holds. Two scenes:
//
// - the usual one of the first exports: the 16 AOIs of kAoiNames drawn on every picture, so that every
//   AOI-hit cell of every row holds "0" or "1";
// - pictures with AOIs of their own, as real exports mostly are: each of four stimuli holds about 5/16
//   of the AOIs, a fixation cross between them (about a quarter of the rows) holds none, and an AOI's
//   hit cell is empty on every row whose picture does not hold it. With 16 AOIs a row on a stimulus has
//   11 of its 16 hit cells empty, a row on the cross all 16.
//
// Head-mounted glasses add rows of their motion sensors between the gaze rows: each gaze sample (50 Hz)
// is followed by two gyroscope and two accelerometer rows (100 Hz each) with the same AOI state.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace benchgen {

// Which sensor a row of a glasses export reads; every other export has gaze rows only.
enum class RowSensor : std::uint8_t { Gaze, Gyroscope, Accelerometer };

struct Scene {
    std::vector<std::string> aoiNames;
    bool aoisOnMedia = false;  // AOIs belong to pictures; false: every picture holds every AOI
    std::uint32_t samplesPerSecond = 300;
    std::vector<RowSensor> rowsPerSample = {RowSensor::Gaze};
    // Milliseconds after its sample at which each of those rows was taken.
    std::vector<std::uint32_t> rowOffsets = {0};

    // Whether picture `media` (an index into kMediaNames) holds AOI `aoi`.
    bool Holds(std::size_t media, std::size_t aoi) const;
};

// The scene of the first exports (and of every ".vexo" export).
const Scene& UsualScene();
// Pictures with AOIs of their own, `aois` AOIs in all (the 16 of kAoiNames first, then numbered
// ones), with or without the glasses' sensor rows.
Scene MediaScene(std::uint32_t aois, bool sensorRows);

// The pictures of a MediaScene: index into kMediaNames of the cross, and whether a picture is a stimulus.
inline constexpr std::size_t kFixationCross = 5;
inline bool IsStimulus(std::size_t media) { return media >= 1 && media <= 4; }

}  // namespace benchgen
