/*
 * Builds the scene lists that the flow hands to the transition system. The groups of `FlowGroups`
 * are built afresh by each `build` call, while the two splash groups are made once and shared by
 * reference.
 */
#include "game/systems/flow_groups.hpp"

namespace Corvale::game {

namespace {

Composition group(const char* name, std::vector<std::string> scenes) { return Composition{name, std::move(scenes), {}}; }

}  // namespace

FlowGroups FlowGroups::build() {
  FlowGroups groups;
  groups.title = group("title", {"menu_title", "menu_title_ui", "intro_mountains", "loading_sky", "environment"});
  // Copied before the extra scene is added, so the plain group stays without the quit menu and the
  // copy keeps the name "title".
  groups.title_with_quit = groups.title;
  groups.title_with_quit.scenes.push_back("menu_confirm_quit");
  groups.letter = group("letter", {"lola_letter"});
  groups.garden = group("garden", {"environment", "level_garden"});
  groups.garden_with_ui = group("garden", {"environment", "level_garden", "level_garden_ui"});
  groups.pause = group("pause", {"environment", "level_garden", "menu_pause"});
  groups.pause_with_quit = groups.pause;
  groups.pause_with_quit.scenes.push_back("menu_confirm_quit");
  groups.ending = group("ending", {"environment", "level_garden", "menu_end"});
  groups.credits = group("credits", {"menu_credits"});
  return groups;
}

const Composition& logo_group() {
  static const Composition logo = group("logo", {"menu_splash_orva"});
  return logo;
}

const Composition& loading_group() {
  // The title's scenes without "menu_title_ui", so the buttons are not part of the group while
  // textures load.
  static const Composition loading{
      "loading", {"menu_title", "loading_sky", "intro_mountains", "environment"}, Vector2D(0.0f, 1.0f)};
  return loading;
}

Composition abyss_group() { return group("abyss", {}); }

Interstitial flow_interstitial(float fade, float arrive) { return Interstitial{"", Vector2D(0.0f, 1.0f), fade, arrive, 0}; }

}  // namespace Corvale::game
