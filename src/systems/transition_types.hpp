#pragma once

#include "utility/vector2d.hpp"

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace Corvale {

// One side of a transition: its scenes and where their camera offsets rest. The name
// builds the events "on_exit_" + name, "on_interstitial_" + from + "_" + to and
// "on_arrive_" + name.
struct Composition {
  std::string name;
  std::vector<std::string> scenes;
  Vector2D position;
};

// The middle step of a transition: where the leaving scenes slide to and the arriving
// ones start, the overlay's fade time (0 or less: the overlay is left alone) and the
// length of the arriving slides, in seconds.
//   Interstitial{"", {0, 1}, 2.0f, 2.0f, 0}
struct Interstitial {
  std::string name;  // carried along, never read
  Vector2D position;
  float fade = 0.0f;
  float arrive = 0.0f;
  int32_t tag = 0;  // carried along, never read (the game flow sets 0)
};

// One transition under way, from its start to its end step (or, when nothing arrives,
// its middle step). Shared by the transition system's list and the deferred call and
// timer that the transition leaves behind.
struct TransitionGroup {
  Composition from;
  Composition to;
  Interstitial interstitial;
  // The named scenes that existed at the start, and those of them whose slide
  // (exit, or arrival) has not been reported finished yet.
  std::set<std::string> from_scenes;
  std::set<std::string> to_scenes;
  std::set<std::string> pending_from;
  std::set<std::string> pending_to;
  std::function<void()> on_interstitial;
  std::function<void()> on_arrive;
  // Past the middle step: a fade-in that comes late no longer covers the screen.
  bool interstitial_reached = false;
  // Dropped by TransitionSystem::reset: its deferred call and timer do nothing.
  bool cancelled = false;

  bool is_pending(const std::string& scene) const { return pending_from.count(scene) || pending_to.count(scene); }
};

}  // namespace Corvale
