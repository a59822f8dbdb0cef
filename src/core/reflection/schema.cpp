/*
 * Fills a schema's map from a list of entries, copies schemas, and folds the problems found with
 * one member's value into a single warning.
 */
#include "core/reflection/schema.hpp"

namespace Corvale {

Schema::Schema(int32_t tag_, std::initializer_list<SchemaEntry> entries) : tag(tag_) {
  for (const auto& [key, binding] : entries) bindings.emplace(key, binding);
}

std::shared_ptr<Schema> copy_schema(const Schema& schema) { return std::make_shared<Schema>(schema); }

}  // namespace Corvale

#include "core/reflection/binding.hpp"
#include "utility/data_warning.hpp"
#include "utility/json.hpp"
#include "utility/log.hpp"

namespace Corvale::binding_detail {

void warn_kept_value(const std::string& object, const std::string& key, const std::vector<std::string>& problems) {
  if (problems.empty()) return;
  std::string more;
  // Three problems give the first one's text and " (and 2 more)"; a single problem stands alone.
  if (problems.size() > 1) more = fmt::format(" (and {} more)", problems.size() - 1);
  warn_data(json::source_file(), object, key, problems.front() + more, "the value stays as it was");
}

}  // namespace Corvale::binding_detail
