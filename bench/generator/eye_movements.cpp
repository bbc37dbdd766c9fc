/*
 * Advances the simulated eye from segment to segment, drawing each segment's length and, for
 * saccades, where it lands.
 */
#include "bench/generator/eye_movements.h"

namespace benchgen {

void EyeMovements::NextSegment() {
    const EyeState previous = m_segment.state;
    // The new segment starts right after the old one's last sample.
    m_segment.firstSample += m_segment.samples;
    if (previous != EyeState::Fixation) {
        Begin(EyeState::Fixation);
    } else {
        // A fixation follows every saccade or loss; after a fixation the eye is lost with chance
        // 30000 per million (3 %), otherwise it makes a saccade.
        Begin(m_random.Chance(30000) ? EyeState::Lost : EyeState::Saccade);
    }
}

void EyeMovements::Begin(EyeState state) {
    m_sampleInSegment = 0;
    m_segment.state = state;
    switch (state) {
        case EyeState::Fixation:
            m_segment.samples = Paced(m_random.Between(30, 180), m_pace);
            ++m_segment.fixationIndex;
            break;
        case EyeState::Saccade:
            m_segment.samples = Paced(m_random.Between(6, 24), m_pace);
            ++m_segment.saccadeIndex;
            // A saccade lands somewhere else on the screen; the next fixation stays there.
            m_segment.x = static_cast<std::int32_t>(m_random.Between(40, 1880));
            m_segment.y = static_cast<std::int32_t>(m_random.Between(40, 1040));
            break;
        case EyeState::Lost: m_segment.samples = Paced(m_random.Between(30, 90), m_pace); break;
    }
}

}  // namespace benchgen
