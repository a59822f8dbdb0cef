#pragma once

#include "core/ecs/component.hpp"
#include "core/ecs/type.hpp"
#include "core/reflection/duration.hpp"
#include "core/reflection/editor_widgets.hpp"
#include "utility/json.hpp"
#include "utility/json_codec.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace Corvale::game {

// One stage of a plant's growth: the sheet frame it shows, how long it must grow and
// how wet the soil must be for it to grow.
struct GrowthStage {
  int32_t texture_frame = 0;
  float duration = 1.0f;
  float hydration_requirement = 0.0f;

  // Plain float comparison: a NaN makes two stages differ.
  friend bool operator==(const GrowthStage& a, const GrowthStage& b) {
    return a.texture_frame == b.texture_frame && a.duration == b.duration &&
           a.hydration_requirement == b.hydration_requirement;
  }
};

// The plant half of a garden tile and, as an archetype, one kind of plant. A tile's
// plant counts only while its soil is planted; the plant system copies the plant
// type's definition into it and then grows it stage by stage.
class PlantComponent : public Type<Component, PlantComponent> {
 public:
  static constexpr const char* type_key_text = "plant";
  static const Schema schema;

  // current_stage + 1 reaches the number of stages (a plant without stages counts).
  bool mature() const { return static_cast<int64_t>(current_stage) + 1 >= static_cast<int64_t>(growth_stages.size()); }
  // current_stage is exactly the last stage.
  bool at_last_stage() const {
    return static_cast<int64_t>(current_stage) + 1 == static_cast<int64_t>(growth_stages.size());
  }
  int32_t stage_count() const { return static_cast<int32_t>(growth_stages.size()); }

  // A current stage outside the stages would block its tile for good (it neither grows
  // nor counts as ripe): it is moved to the nearest stage, with a warning.
  void on_extract(const json::Value& value) override;

  int32_t shop_cost = 0;
  int32_t sell_price = 0;
  std::string image_file;
  // In growing order; the last one is the mature stage.
  std::vector<GrowthStage> growth_stages;
  int32_t current_stage = 0;
  std::string plant_name;
  // Time grown in the current stage, counted only while the soil was wet enough.
  Seconds stage_hydrated_age{0.0f};
  int32_t spritesheet_columns = 0;
  int32_t spritesheet_frames = 0;
  // Above 0: part of a special pattern that is still growing.
  float mythicality = 0.0f;
  // Part of a completed special pattern.
  bool ensorcellated = false;
};

}  // namespace Corvale::game

namespace Corvale::json {

// A stage object read field by field over a base stage (numbers only) and always
// written whole; the frame is written as its unsigned 32-bit value.
template <>
struct Codec<game::GrowthStage> : WholeValueDiff<game::GrowthStage> {
  static game::GrowthStage get(const Value& value, const game::GrowthStage& base);
  static void write(Tokens& tokens, const game::GrowthStage& stage);
};

}  // namespace Corvale::json

namespace Corvale::editor {

template <>
bool tweak<game::GrowthStage>(game::GrowthStage& stage, const std::string& label);
template <>
bool tweak<std::vector<game::GrowthStage>>(std::vector<game::GrowthStage>& stages, const std::string& label);

}  // namespace Corvale::editor
