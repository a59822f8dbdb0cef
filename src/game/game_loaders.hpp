#pragma once

#include "utility/json.hpp"

// The loaders of the game data file. They differ from the engine file's in the
// namespace their objects get ("game") and in the form of the system list.
namespace Corvale::game {

void load_component_archetypes(const json::Value& game_data);
void load_entity_archetypes(const json::Value& game_data);
void load_systems(const json::Value& game_data);
void load_entities(const json::Value& game_data);

}  // namespace Corvale::game
