#pragma once

#include "components/wave.hpp"
#include "core/ecs/component.hpp"
#include "core/ecs/type.hpp"

#include <vector>

namespace Corvale {

// A particle emitter: its waves, fired in order.
class EmitterComponent : public Type<Component, EmitterComponent> {
 public:
  static constexpr const char* type_key_text = "emitter";
  static const Schema schema;

  std::vector<Wave> waves;
};

}  // namespace Corvale
