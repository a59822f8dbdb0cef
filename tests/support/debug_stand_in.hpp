#pragma once

#include "core/ecs/system.hpp"
#include "core/ecs/type.hpp"
#include "core/engine_flags.hpp"
#include "core/reflection/schema.hpp"

namespace Corvale::testing {

// Stands in for the game's debug system: found by the name "debug", with its switch,
// so the lower layers' debug hooks can be tested without the game.
class DebugStandIn : public Type<System, DebugStandIn>, public DebugSwitch {
 public:
  static constexpr const char* type_key_text = "debug";
  static const Schema schema;
  void initialize() override {}
  void update(float) override {}
  void render() override {}
  void shutdown() override {}
};

}  // namespace Corvale::testing
