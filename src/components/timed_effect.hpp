#pragma once

#include "core/reflection/duration.hpp"

namespace Corvale {

// How far a timed effect has run, start 0 and end 1. A zero-length effect is at its
// end from the first frame on, also with a step of 0, instead of giving 0 / 0.
inline float effect_fraction(Seconds elapsed, Seconds duration) {
  return duration.count() > 0.0f ? elapsed.count() / duration.count() : 1.0f;
}

// Once elapsed has passed the duration the effect takes its end value and stops.
inline bool effect_finished(Seconds elapsed, Seconds duration) { return elapsed > duration; }

}  // namespace Corvale
