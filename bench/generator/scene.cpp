#include "bench/generator/scene.h"

#include <algorithm>
#include <string_view>

#include "bench/generator/recordings.h"

namespace benchgen {

bool Scene::Holds(std::size_t media, std::size_t aoi) const {
    if (!aoisOnMedia) return true;
    if (!IsStimulus(media)) return false;
    // Each stimulus holds a window of about 5/16 of the AOIs, the four windows spread over all of them
    // (neighbouring windows share an AOI or so, as the same logo may be drawn on two pictures).
    const std::size_t count = aoiNames.size();
    const std::size_t window = (5 * count + 15) / 16;
    const std::size_t first = (media - 1) * count / 4;
    return (aoi + count - first) % count < window;
}

const Scene& UsualScene() {
    static const Scene scene = [] {
        Scene usual;
        for (const std::string_view name : kAoiNames) usual.aoiNames.emplace_back(name);
        return usual;
    }();
    return scene;
}

Scene MediaScene(std::uint32_t aois, bool sensorRows) {
    Scene scene;
    scene.aoisOnMedia = true;
    for (std::uint32_t i = 0; i < aois; ++i) {
        if (i < kAoiNames.size()) {
            scene.aoiNames.emplace_back(kAoiNames[i]);
        } else {
            std::string number = std::to_string(i + 1);
            scene.aoiNames.push_back("Shelf item " + std::string(3 - std::min<std::size_t>(3, number.size()), '0') +
                                     number);
        }
    }
    if (sensorRows) {
        scene.samplesPerSecond = 50;
        scene.rowsPerSample = {RowSensor::Gaze, RowSensor::Gyroscope, RowSensor::Accelerometer, RowSensor::Gyroscope,
                               RowSensor::Accelerometer};
        scene.rowOffsets = {0, 3, 4, 13, 14};
    }
    return scene;
}

}  // namespace benchgen
