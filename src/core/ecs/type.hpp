#pragma once

#include "core/ecs/object.hpp"

#include <string>

namespace Corvale {

// Gives a concrete class its category (from Base) and its type key. The class states
// its key as `static constexpr const char* type_key_text = "transform";`.
//   class TransformComponent : public Type<Component, TransformComponent> { ... };
template <class Base, class T>
class Type : public virtual Base {
 public:
  // Entity, Component or System: names the registry.
  using CategoryBase = Base;

  inline static const std::string category_key{Base::category_text};
  inline static const std::string type_key{T::type_key_text};

  ~Type() override = default;
  const std::string& category() const override { return category_key; }
  const std::string& type_name() const override { return type_key; }
};

}  // namespace Corvale
