#pragma once

#include "utility/enums.hpp"

#include <cstdint>
#include <map>
#include <string>

namespace Corvale {

// What data may ask of the engine through the input module; 0 is the empty name.
enum class EngineAction : int32_t { none = 0, shutdown = 1, go_fullscreen = 2, go_windowed = 3 };

extern const std::map<std::string, EngineAction> engine_action_from_name;
extern const std::map<EngineAction, std::string> engine_action_to_name;

template <>
struct EnumNames<EngineAction> {
  static const std::map<std::string, EngineAction>& from_name() { return engine_action_from_name; }
  static const std::map<EngineAction, std::string>& to_name() { return engine_action_to_name; }
};

}  // namespace Corvale
