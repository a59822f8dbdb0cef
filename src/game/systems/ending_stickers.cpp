/*
 * Turns the achievement system's records into frames of the ending's sticker sheets. `end_game`
 * feeds the set from the first function straight into the second before it asks for the
 * transition. Any missing link on the way to the map gives an empty set, which shows the stickers
 * as unearned.
 */
#include "game/systems/ending_stickers.hpp"

#include "components/sprite_sheet_component.hpp"
#include "core/ecs/entity.hpp"
#include "core/ecs/lookup.hpp"
#include "core/ecs/registry_base.hpp"
#include "core/ecs/system.hpp"
#include "core/reflection/builder.hpp"
#include "utility/json.hpp"

#include <memory>

namespace Corvale::game {

std::set<std::string> earned_achievements(const std::shared_ptr<System>& achievements) {
  std::set<std::string> earned;
  auto systems = lookup::registry("system");
  auto builder = systems && achievements ? systems->get_builder(achievements->type_name()) : nullptr;
  if (!builder || !builder->schema) return earned;
  auto binding = builder->schema->bindings.find("achievements");
  if (binding == builder->schema->bindings.end() || !binding->second) return earned;

  // The whole map, as the full writer gives it (no ancestor to leave entries out).
  json::Tokens tokens;
  // The tokens are parsed back into a document below, so this code depends only on the written
  // form: an object of objects, each with a boolean "achievement".
  binding->second->write_if_differs(tokens, achievements, nullptr);
  if (tokens.empty()) return earned;
  const json::Document map = json::parse(join_tokens(tokens));
  if (!map.IsObject()) return earned;
  for (auto entry = map.MemberBegin(); entry != map.MemberEnd(); ++entry) {
    if (!entry->value.IsObject()) continue;
    const json::Value* flag = json::find(entry->value, "achievement");
    if (flag && flag->IsBool() && flag->GetBool()) {
      earned.emplace(entry->name.GetString(), entry->name.GetStringLength());
    }
  }
  return earned;
}

void show_ending_stickers(const std::set<std::string>& earned) {
  for (const StickerRow& row : ending_stickers) {
    auto sticker = lookup::entity(row.sticker);
    auto sheet = sticker ? sticker->get_component<SpriteSheetComponent>() : nullptr;
    if (!sheet) continue;
    // Both cases are written, so a frame left by an earlier ending cannot stay: with
    // "big_pumpy_harvest" in the set "pumpkin_sticker" gets frame 0, without it frame 1.
    sheet->start_frame = earned.count(row.achievement) ? earned_sticker_frame : unearned_sticker_frame;
  }
}

}  // namespace Corvale::game
