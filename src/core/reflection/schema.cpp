#include "core/reflection/schema.hpp"

namespace Corvale {

Schema::Schema(int32_t tag_, std::initializer_list<SchemaEntry> entries) : tag(tag_) {
  for (const auto& [key, binding] : entries) bindings.emplace(key, binding);
}

std::shared_ptr<Schema> copy_schema(const Schema& schema) { return std::make_shared<Schema>(schema); }

}  // namespace Corvale
