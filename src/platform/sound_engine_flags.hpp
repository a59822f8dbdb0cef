#pragma once

#include <functional>

namespace Corvale {

// Shared between the audio system and the window. The audio system sets ready and
// clears suspended once its sound engine is up, and clears both when it shuts it down;
// the window suspends and wakes the sound engine as the focus comes and goes.
inline bool sound_engine_ready = false;
inline bool sound_engine_suspended = false;

// The sound engine's suspend (without rendering) and wake-up, installed by the audio
// layer; the window calls them only while sound_engine_ready is set.
inline std::function<void()> sound_engine_suspend;
inline std::function<void()> sound_engine_wakeup;

}  // namespace Corvale
