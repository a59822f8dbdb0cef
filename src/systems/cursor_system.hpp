#pragma once

#include "core/ecs/system.hpp"
#include "core/ecs/type.hpp"
#include "core/reflection/schema.hpp"
#include "systems/hover_pictures.hpp"
#include "utility/enums.hpp"
#include "utility/vector2d.hpp"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>

namespace Corvale {

class GameObject;
class CursorSystem;

// The sheet frame of each icon state. In data the keys are state names; a name that
// is no state counts as "unknown", and a value that is no integer keeps the frame.
struct CursorFrames : std::map<CursorIconState, int32_t> {
  using Base = std::map<CursorIconState, int32_t>;
  using Base::Base;
};

// The garden's share of the cursor update. The garden sits above this layer, so it
// installs these at start-up; without them the cursor shows no garden hint.
struct CursorGardenHint {
  // Before the cursor is looked up: clear every tile's hover mark.
  std::function<void()> clear_tile_marks;
  // With the cursor position of this update: mark the tile under the cursor and raise
  // or lower "harvestable".
  std::function<void(CursorSystem&)> show_hint;
};

// Keeps the game object "cursor" on the mouse, tests its collider against the
// colliders of its subscribers and raises the hover, press, drag, click and drop
// events; the highest active icon state picks the cursor's sheet frame.
class CursorSystem : public Type<System, CursorSystem> {
 public:
  static constexpr const char* type_key_text = "cursor";
  static const Schema schema;

  // Farther than this from where an object was pressed, the press becomes a drag.
  static constexpr float drag_distance = 0.005f;

  using Handle = std::shared_ptr<GameObject>;

  static CursorGardenHint& garden_hint();

  void add_icon_state(CursorIconState state);
  void remove_icon_state(CursorIconState state);

  void initialize() override;
  void update(float step) override;
  void render() override;
  void shutdown() override {}
  void on_unsubscribe(std::shared_ptr<Object> object) override;

  std::set<CursorIconState> icon_states;
  bool show_debug_cross = false;
  Vector2D previous_cursor_position;
  Vector2D cursor_position;
  ButtonState mouse_state = ButtonState::UP;
  // Presses of the left button seen so far; the cursor events of the latest one
  // carry this number.
  uint64_t presses = 0;
  std::set<Handle> hovered;
  std::map<Handle, Vector2D> pressed;
  std::set<Handle> dragged;
  CursorFrames cursors;
  // The hover pictures that the UI system shows on the objects under the cursor; not
  // reflected. Kept here, below the UI system, so that an object leaving this system
  // gets its pictures back even when its hover exit never reaches the UI system.
  HoverPictures hover_pictures;
};

}  // namespace Corvale
