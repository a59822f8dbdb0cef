#pragma once

#include "core/reflection/editor_widgets.hpp"
#include "utility/enums.hpp"
#include "utility/json.hpp"
#include "utility/json_codec.hpp"
#include "utility/vector2d.hpp"

#include <cstdint>
#include <functional>
#include <string>

namespace Corvale::game {

// One achievement as the data describes it: the event it raises once earned, whether
// it has been earned, and where and how its sticker is shown.
struct AchievementData {
  // The sticker image that marks the drobble's achievement: it earns the drobble's
  // appearance in the garden instead of a sticker.
  static constexpr const char* drobble_image = "character/ani_drawble_idle.png";

  // Without its "on_" prefix.
  std::string event;
  bool achievement = false;
  Vector2D position;
  Vector2D scale;
  std::string image;
  std::string scene;
  int32_t depth = 0;

  bool is_drobble() const { return image == drobble_image; }

  // Each field from its key when the value holds one of the right kind, else from
  // the base; anything but an object gives the base.
  static AchievementData from_json(const json::Value& value, const AchievementData& base);
  // Always whole, the keys in field order.
  static void to_json(json::Tokens& tokens, const AchievementData& record);

  // Floats compare exactly, so a NaN always counts as a difference and gets saved.
  friend bool operator==(const AchievementData&, const AchievementData&) = default;
};

}  // namespace Corvale::game

namespace Corvale::json {

// A record of the achievement map is written whole whenever it differs from the
// archetype's, since its reader refines the inherited entry key by key.
template <>
struct Codec<game::AchievementData> : WholeValueDiff<game::AchievementData> {
  static game::AchievementData get(const Value& value, const game::AchievementData& base) {
    return game::AchievementData::from_json(value, base);
  }
  static void write(Tokens& tokens, const game::AchievementData& record) {
    game::AchievementData::to_json(tokens, record);
  }
};

}  // namespace Corvale::json

namespace Corvale::editor {

// The fields top to bottom; the label is not shown. Always true.
template <>
bool tweak<game::AchievementData>(game::AchievementData& record, const std::string& label);

// The file selector drawn beside a record's image, in the form of the editor's own
// (label, current value, root, start folder, on_select, files only); on_select gets
// the chosen path relative to the start folder, or "?" when cancelled. The editor
// installs its selector here at start-up, since the game layer must not reach up into
// the editor; until then the image is typed in.
using FileSelector = std::function<void(const std::string& label, const std::string& current, PathRoot root,
                                        const std::string& start,
                                        const std::function<bool(const std::string&)>& on_select, bool files_only)>;
FileSelector& achievement_image_selector();

}  // namespace Corvale::editor
