#pragma once

#include "core/ecs/registry.hpp"
#include "core/reflection/builder.hpp"
#include "core/reflection/schema.hpp"

#include <memory>
#include <string>

namespace Corvale {

class Object;

// Files a Builder for T (namespace, a copy of T::schema, a factory making a
// value-initialised T) under T's type key in the registry of T's category. Without
// an engine nothing happens.
template <class T>
void register_type(const std::string& name_space) {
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
