/*
 * Reads, checks, writes and edits a plant and its growth stages. The schema ties the plant's
 * fields to data keys, and on_extract then pulls current_stage back into the range of the stages
 * that were read. The codec turns a single GrowthStage into JSON and back, and the tweak functions
 * draw the editor widgets for one stage and for the whole list.
 */
#include "game/components/plant_component.hpp"

#include "core/reflection/binding.hpp"
#include "utility/data_warning.hpp"

#include <fmt/format.h>

namespace Corvale::game {

const Schema PlantComponent::schema{3, {
    bind<&PlantComponent::shop_cost>("shop_cost"),
    bind<&PlantComponent::sell_price>("sell_price"),
    bind<&PlantComponent::image_file>("image_file"),
    bind<&PlantComponent::growth_stages>("growth_stages"),
    bind<&PlantComponent::current_stage>("current_stage"),
    bind<&PlantComponent::plant_name>("plant_name"),
    bind<&PlantComponent::stage_hydrated_age>("stage_hydrated_age"),
    bind<&PlantComponent::spritesheet_columns>("spritesheet_columns"),
    bind<&PlantComponent::spritesheet_frames>("spritesheet_frames"),
    bind<&PlantComponent::mythicality>("mythicality"),
    bind<&PlantComponent::ensorcellated>("ensorcellated"),
}};

void PlantComponent::on_extract(const json::Value&) {
  const int32_t stages = stage_count();
  // A plant without stages has no nearest stage to move to, so its current_stage is left as it was
  // read.
  if (stages == 0 || (current_stage >= 0 && current_stage < stages)) return;
  // With 4 stages, a current_stage of -2 becomes 0 and one of 7 becomes 3.
  const int32_t nearest = current_stage < 0 ? 0 : stages - 1;
  warn_data(json::source_file(), name, "current_stage",
            fmt::format("stage {} lies outside the plant's {} growth stages", current_stage, stages),
            fmt::format("the plant starts at stage {}", nearest));
  current_stage = nearest;
}

}  // namespace Corvale::game

namespace Corvale::json {

// Starts from the base stage and overrides only what the object gives as a number. A missing key
// or one of another type leaves the base's value, so data can change a duration alone and keep the
// frame.
game::GrowthStage Codec<game::GrowthStage>::get(const Value& value, const game::GrowthStage& base) {
  if (!value.IsObject()) return base;
  game::GrowthStage stage = base;
  if (const Value* frame = find(value, "texture_frame"); frame && frame->IsNumber()) {
    stage.texture_frame = json::get<int32_t>(*frame, base.texture_frame);
  }
  // A number beyond the float's range is noted and the field keeps its value.
  if (const Value* duration = find(value, "duration"); duration && duration->IsNumber()) {
    read_float(*duration, stage.duration);
  }
  if (const Value* need = find(value, "hydration_requirement"); need && need->IsNumber()) {
    read_float(*need, stage.hydration_requirement);
  }
  return stage;
}

void Codec<game::GrowthStage>::write(Tokens& tokens, const game::GrowthStage& stage) {
  tokens.emplace_back("{");
  // The cast wraps a negative frame: -1 is written as 4294967295.
  write_pair(tokens, "texture_frame", static_cast<uint32_t>(stage.texture_frame));
  write_pair(tokens, "duration", stage.duration);
  write_pair(tokens, "hydration_requirement", stage.hydration_requirement, true);
  tokens.emplace_back("}");
}

}  // namespace Corvale::json

namespace Corvale::editor {

template <>
bool tweak<game::GrowthStage>(game::GrowthStage& stage, const std::string& label) {
  bool changed = false;
  // The field labels below are the same for every stage, so the pushed id is what keeps ImGui from
  // mixing up the widgets of two stages. It must be popped on every way out.
  ImGui::PushID(label.c_str());
  // Text from "##" on serves only as an id: "stage##2" is shown as "stage". Without "##" find
  // returns npos and the whole label is kept.
  const std::string shown = label.substr(0, label.find("##"));
  ImGui::TextUnformatted(shown.c_str());
  // The |= form calls each tweak whatever the earlier ones returned; a short-circuiting || would
  // leave out the later widgets in the frame of an edit.
  changed |= tweak(stage.texture_frame, "texture_frame");
  changed |= tweak(stage.duration, "duration");
  changed |= tweak(stage.hydration_requirement, "hydration_requirement");
  ImGui::PopID();
  return changed;
}

template <>
bool tweak<std::vector<game::GrowthStage>>(std::vector<game::GrowthStage>& stages, const std::string& label) {
  return tweak_vector(stages, label);
}

}  // namespace Corvale::editor
