#pragma once

#include "core/reflection/member_codec.hpp"
#include "utility/enums.hpp"
#include "utility/json_codec.hpp"
#include "utility/vector2d.hpp"

#include <map>
#include <string>

namespace Corvale::game {

// A place for each quadrant ("pumpy_places", "rain_locations"). In data the keys are
// corner names; a name that is no corner (a leading "!" included) counts as
// "unknown". Entries are added and changed by data, never removed.
struct CornerPlaces : std::map<Corner, Vector2D> {
  using Base = std::map<Corner, Vector2D>;
  using Base::Base;

  // The entry of the corner, or (0, 0); never adds one (the map is saved).
  Vector2D at_or_origin(Corner corner) const {
    auto found = find(corner);
    return found == end() ? Vector2D() : found->second;
  }
};

}  // namespace Corvale::game

namespace Corvale {

template <>
struct MemberCodec<game::CornerPlaces> {
  using Base = game::CornerPlaces::Base;
  static void read(game::CornerPlaces& member, const json::Value& value) {
    if (!value.IsObject()) return;
    game::CornerPlaces result = member;
    for (auto it = value.MemberBegin(); it != value.MemberEnd(); ++it) {
      auto name = corner_from_name.find(std::string(it->name.GetString(), it->name.GetStringLength()));
      const game::Corner corner = name == corner_from_name.end() ? game::Corner::unknown : name->second;
      result[corner] = json::get<Vector2D>(it->value, result.at_or_origin(corner));
    }
    member = std::move(result);
  }
  static void copy(const game::CornerPlaces& source, game::CornerPlaces& target) { assign_map(target, source); }
  static void write(json::Tokens& tokens, const game::CornerPlaces& value) { json::write<Base>(tokens, value); }
  static void write_diff(json::Tokens& tokens, const game::CornerPlaces& value, const game::CornerPlaces& reference) {
    json::write_diff<Base>(tokens, value, reference);
  }
  // A tree node under the key holds one node per entry; true while it is open.
  static bool tweak(game::CornerPlaces& value, const std::string& label) {
    if (!ImGui::TreeNode(label.c_str())) return false;
    editor::tweak_enum_map(static_cast<Base&>(value), label);
    ImGui::TreePop();
    return true;
  }
};

}  // namespace Corvale
