/*
 * Completes a move whose data gives only some of its path, ends and duration. The steps build on
 * each other: the path is settled first, then a duration may be taken from it, and last a missing
 * end is worked out from the path and the other end.
 */
#include "components/translate_component.hpp"

#include "core/reflection/binding.hpp"

#include <cmath>

namespace Corvale {

const Schema TranslateComponent::schema{3, {
    bind<&TranslateComponent::is_active>("is_active", {1, 0, 1}),
    bind<&TranslateComponent::activate_event>("activate_event", {1, 0, 1}),
    bind<&TranslateComponent::path>("path", {1, 0, 1}),
    bind<&TranslateComponent::duration>("duration", {1, 0, 1}),
    bind<&TranslateComponent::start_pos>("start_pos"),
    bind<&TranslateComponent::end_pos>("end_pos"),
    bind<&TranslateComponent::elapsed>("elapsed"),
}};

void TranslateComponent::on_extract(const json::Value& value) {
  // Presence alone counts, whatever the value; "direction", "speed" and "distance"
  // are never read.
  auto has = [&value](const char* key) { return json::find(value, key) != nullptr; };
  bool path_known = has("path");
  if (!path_known && has("start_pos") && has("end_pos")) {
    path = end_pos - start_pos;
    path_known = true;
  }
  if (!has("duration") && has("speed")) {
    if (has("distance")) {
      // A zero duration puts the move at its end at once, see effect_fraction.
      duration = Seconds(0.0f);
    } else if (path_known) {
      // The path's length serves as the seconds: a path of (0.3, 0.4) takes 0.5.
      duration = Seconds(std::sqrt(path.x * path.x + path.y * path.y));
    }
  }
  if (!path_known && has("distance") && has("direction")) {
    // A zero path makes the missing end equal the given one.
    path = Vector2D{};
    path_known = true;
  }
  if (!path_known) return;
  // With both ends given, or neither, they stay as read.
  if (!has("start_pos") && has("end_pos")) {
    start_pos = end_pos - path;
  } else if (has("start_pos") && !has("end_pos")) {
    end_pos = start_pos + path;
  }
}

}  // namespace Corvale
