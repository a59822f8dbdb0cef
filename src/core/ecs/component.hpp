#pragma once

#include "core/ecs/object.hpp"
#include "core/reflection/schema.hpp"

namespace Corvale {

// Base of every component: derive from Type<Component, T>. An entity holds at most
// one component per type key.
class Component : public virtual Object {
 public:
  static constexpr const char* category_text = "component";
  // Components have no base members.
  static const Schema schema;

  ~Component() override = default;
};

}  // namespace Corvale
