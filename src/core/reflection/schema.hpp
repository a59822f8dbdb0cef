#pragma once

#include "core/reflection/binding_base.hpp"

#include <cstdint>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <utility>

namespace Corvale {

using SchemaEntry = std::pair<std::string, std::shared_ptr<BindingBase>>;

// The bindings of one class by JSON key. Walks go in byte-wise key order, so where
// two keys touch one member the later key wins on reading.
class Schema {
 public:
  Schema() = default;
  // Entries in the order written; of a repeated key the first is kept.
  Schema(int32_t tag, std::initializer_list<SchemaEntry> entries);
  explicit Schema(std::initializer_list<SchemaEntry> entries) : Schema(3, entries) {}

  int32_t tag = 0;
  std::map<std::string, std::shared_ptr<BindingBase>> bindings;
};

// A new schema with the same tag and entries; the binding objects are shared.
std::shared_ptr<Schema> copy_schema(const Schema& schema);

}  // namespace Corvale
