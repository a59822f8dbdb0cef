#pragma once

#include "systems/transition_types.hpp"

namespace Corvale::game {

// The scene groups the screen flow moves between. The extended groups keep the name of
// the group they extend, because the transition system builds its event names from the
// group names ("on_interstitial_pause_title" is what the flow listens for on the way
// back from the garden).
struct FlowGroups {
  Composition title;
  Composition title_with_quit;
  Composition letter;
  Composition garden;
  Composition garden_with_ui;
  Composition pause;
  Composition pause_with_quit;
  Composition ending;
  Composition credits;

  static FlowGroups build();
};

// The splash side, fixed for the whole run.
const Composition& logo_group();
const Composition& loading_group();
// Leaving for it never arrives: the quit from the title plays its exit during the
// engine's shutdown delay.
Composition abyss_group();

// Every flow transition passes through one window height above its groups.
Interstitial flow_interstitial(float fade, float arrive);

}  // namespace Corvale::game
