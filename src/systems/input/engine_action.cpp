/*
 * Pairs each engine action with its name in data, for look-up in both directions.
 */
#include "systems/input/engine_action.hpp"

namespace Corvale {

const std::map<std::string, EngineAction> engine_action_from_name = {
    {"", EngineAction::none},
    {"shutdown", EngineAction::shutdown},
    {"go_fullscreen", EngineAction::go_fullscreen},
    {"go_windowed", EngineAction::go_windowed},
};
// Must follow the map it reverses: initialisation runs in order of definition.
const std::map<EngineAction, std::string> engine_action_to_name = reverse_map(engine_action_from_name);

}  // namespace Corvale
