#include "core/ecs/component_map.hpp"

#include <functional>

namespace Corvale {

uint32_t component_key_number(std::string_view key) {
  // Main thread only, as every use of the object model. Keys come from the types and
  // from data, so the table stays as small as the keys a run meets.
  static std::map<std::string, uint32_t, std::less<>> numbers;
  if (auto found = numbers.find(key); found != numbers.end()) return found->second;
  const auto number = static_cast<uint32_t>(numbers.size() + 1);
  numbers.emplace(std::string(key), number);
  return number;
}

void ComponentMap::reindex() const {
  component_map_searches.fetch_add(1, std::memory_order_relaxed);
  indexed_count_ = entries_.size();
  wide_.clear();
  wide_keys_.clear();
  auto indexed = [](const std::shared_ptr<Component>& component) {
    Indexed slot{&component, nullptr, nullptr};
    if (Component* held = component.get()) {
      slot.type = &typeid(*held);
      slot.object = dynamic_cast<void*>(held);
    }
    return slot;
  };
  std::size_t i = 0;
  for (const auto& [key, component] : entries_) {
    const Indexed slot = indexed(component);
    if (indexed_count_ <= inline_capacity) {
      keys_[i] = component_key_number(key);
      types_[i] = slot.type;
      objects_[i] = slot.object;
      entries_at_[i] = slot.entry;
      ++i;
    } else {
      wide_.push_back(slot);
      wide_keys_.push_back(component_key_number(key));
    }
  }
  indexed_version_ = version_;
}

}  // namespace Corvale
