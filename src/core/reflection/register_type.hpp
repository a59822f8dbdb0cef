#pragma once

#include "core/ecs/registry.hpp"
#include "core/ecs/type.hpp"
#include "core/reflection/builder.hpp"
#include "core/reflection/schema.hpp"

#include <memory>
#include <string>
#include <type_traits>

namespace Corvale {

class Object;

// Files a Builder for T (namespace, a copy of T::schema, a factory making a
// value-initialised T) under T's type key in the registry of T's category. Without
// an engine nothing happens.
template <class T>
void register_type(const std::string& name_space) {
  static_assert(requires { typename T::CategoryBase; },
                "register_type<T>: T must derive from Type<Component, T>, Type<Entity, T> or Type<System, T>");
  static_assert(std::is_base_of_v<Type<typename T::CategoryBase, T>, T>,
                "register_type<T>: T must derive from Type<Base, T> naming itself, or it would be filed under "
                "its base class's type key");
  static_assert(std::is_default_constructible_v<T>, "register_type<T>: T needs a default constructor for its factory");
  static_assert(std::is_same_v<std::remove_cvref_t<decltype(T::schema)>, Schema>,
                "register_type<T>: T must declare `static const Schema schema;`");
  auto registry = get_registry<typename T::CategoryBase>();
  if (!registry) return;
  auto builder = make_builder();
  builder->name_space = name_space;
  builder->schema = copy_schema(T::schema);
  builder->factory = []() -> std::shared_ptr<Object> { return std::make_shared<T>(); };
  builder->registration_order = next_registration_order();
  registry->builders[T::type_key] = builder;
}

}  // namespace Corvale
