/*
 * Compares the saved members of an object, as text, at two moments: when a MemberWatch is made and
 * when it is destroyed. The constructor takes a snapshot of the object and then, recursively, of
 * the components met while its members were written; the destructor writes the texts again and
 * reports the keys whose text differs. Both ends do nothing without an observer, so one has to be
 * set before the watch is made and still be set when it ends.
 */
#include "core/reflection/member_watch.hpp"

#include "core/ecs/component.hpp"
#include "core/ecs/object.hpp"
#include "core/ecs/registry_base.hpp"
#include "core/reflection/binding_base.hpp"
#include "core/reflection/builder.hpp"
#include "core/reflection/member_codec.hpp"
#include "utility/json.hpp"

#include <algorithm>

namespace Corvale {

namespace {

// Components hold no components in the data, but settings may nest them: a bound
// depth keeps a loop of references from running away.
constexpr int deepest_hold = 4;

std::shared_ptr<Builder> builder_of(const Object& object) {
  auto registry = object.get_registry();
  return registry ? registry->get_builder(object.type_name()) : nullptr;
}

// The saved members' values as text, held components by identity, and the held
// components met on the way.
std::vector<std::pair<std::string, std::string>> values_of(const std::shared_ptr<Object>& object,
                                                           std::vector<std::shared_ptr<Component>>& held) {
  std::vector<std::pair<std::string, std::string>> values;
  auto builder = builder_of(*object);
  if (!builder) return values;
  // Has to exist before the walk starts and outlast it: the walk fills its met list, which is then
  // moved out to the caller.
  component_member::HeldAsIdentity identities;
  builder->walk(object, [&](const std::string& key, const BindingBase& binding, bool) {
    if (!binding.saved()) return;
    json::Tokens tokens;
    binding.write_if_differs(tokens, object, nullptr);
    values.emplace_back(key, join_tokens(tokens));
  });
  held = std::move(identities.met);
  return values;
}

}  // namespace

std::function<void(const std::shared_ptr<Object>&, const std::string&)>& member_edit_observer() {
  static std::function<void(const std::shared_ptr<Object>&, const std::string&)> observer;
  return observer;
}

MemberWatch::MemberWatch(const std::shared_ptr<Object>& object) {
  if (member_edit_observer()) watch(object, 0);
}

void MemberWatch::watch(const std::shared_ptr<Object>& object, int depth) {
  if (!object || depth > deepest_hold) return;
  // Two members holding one component, or a loop back to a holder, would otherwise add a second
  // snapshot and report one change twice.
  const bool seen = std::any_of(watched_.begin(), watched_.end(),
                                [&object](const Watched& watched) { return watched.object.lock() == object; });
  if (seen) return;
  std::vector<std::shared_ptr<Component>> held;
  // Stored before the held components are visited, so that a component leading back here finds the
  // entry.
  watched_.push_back({object, values_of(object, held)});
  for (const auto& component : held) watch(component, depth + 1);
}

MemberWatch::~MemberWatch() {
  auto& observer = member_edit_observer();
  if (!observer) return;
  for (const Watched& watched : watched_) {
    // The watch owns nothing: an object that died during the edit is skipped.
    auto object = watched.object.lock();
    if (!object) continue;
    std::vector<std::shared_ptr<Component>> held;
    const auto now = values_of(object, held);
    for (const auto& [key, value] : now) {
      auto before = std::find_if(watched.values.begin(), watched.values.end(),
                                 [&key](const auto& entry) { return entry.first == key; });
      // A key missing from the first snapshot counts as changed.
      if (before == watched.values.end() || before->second != value) observer(object, key);
    }
  }
}

}  // namespace Corvale
