#pragma once

#include "components/drawing_depth.hpp"
#include "core/ecs/component.hpp"
#include "core/ecs/type.hpp"
#include "core/graphics/texture_binding.hpp"
#include "core/reflection/duration.hpp"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Corvale {

// One frame of a texture cut into a grid of equal frames, with named events on frames.
class SpriteSheetComponent : public Type<Component, SpriteSheetComponent> {
 public:
  static constexpr const char* type_key_text = "spritesheet";
  static const Schema schema;

  // Falls back to a single row when no column count was given, then indexes the events.
  void on_extract(const json::Value& value) override;
  // Gives a sheet copy its own index of the copied events.
  void on_copy(std::shared_ptr<Object> copy) override;
  void rebuild_frame_events();

  float depth(int32_t scene_layer) const { return picture_depth(scene_layer, depth_offset); }

  // Declared in the order a draw reads them, so that a draw reads a few lines.
  std::string image_file;
  bool is_visible = false;
  // Read, copied and saved; the sheet is drawn without it.
  float alpha = 0.0f;
  int32_t total_frames = 0;
  int32_t start_frame = 0;
  int32_t frame_columns = 0;
  int32_t depth_offset = 0;
  float scale = 0.0f;
  // Of one frame when animated.
  Seconds duration{0.0f};
  float hue = 0.0f;
  float sat = 0.0f;
  float val = 0.0f;
  std::string edge;
  std::string scaling_mode;
  // What the renderer resolved the picture's names to; not data, never saved.
  TextureBinding binding;

  std::map<std::string, std::vector<int32_t>> events;
  // Frame to event names, rebuilt from events on every read and copy only.
  std::map<int32_t, std::set<std::string>> frame_events;
};

}  // namespace Corvale
