/*
 * Creates, clones and writes components, leaving the real work to the engine and the component's
 * registry. While a HeldAsIdentity lives on the current thread, the writers put out a component's
 * address in place of its entry and record the component in that scope. write_if_refined builds on
 * write_against and takes the entry back when it holds no member.
 */
#include "core/ecs/component.hpp"
#include "core/ecs/registry_base.hpp"
#include "core/engine.hpp"
#include "core/reflection/member_codec.hpp"

#include <cstdint>
#include <string>

namespace Corvale::component_member {

namespace {
// The innermost live scope of this thread; null means that components are written in full.
thread_local HeldAsIdentity* identity_scope = nullptr;

// True when the component was written as its identity.
bool wrote_identity(json::Tokens& tokens, const std::shared_ptr<Component>& component) {
  if (!identity_scope) return false;
  identity_scope->met.push_back(component);
  // The address is written in decimal: 0x1000 becomes "@4096".
  json::write_string_token(tokens, "@" + std::to_string(reinterpret_cast<std::uintptr_t>(component.get())));
  return true;
}
}  // namespace

// Scopes nest by remembering the one they replace, so they must end in the reverse order of their
// creation.
HeldAsIdentity::HeldAsIdentity() : outer_(identity_scope) { identity_scope = this; }
HeldAsIdentity::~HeldAsIdentity() { identity_scope = outer_; }

std::shared_ptr<Component> make(const json::Value& entry, const std::shared_ptr<Component>& existing) {
  return std::dynamic_pointer_cast<Component>(Engine::create_from_json(entry, existing).lock());
}

std::shared_ptr<Component> clone(const std::shared_ptr<Component>& source) {
  auto registry = source->get_registry();
  if (!registry) return {};
  auto copy = std::dynamic_pointer_cast<Component>(registry->clone(source).lock());
  // This link is what descends_from follows later.
  if (copy) copy->set_archetype(source->name);
  return copy;
}

void write(json::Tokens& tokens, const std::shared_ptr<Component>& component) {
  if (wrote_identity(tokens, component)) return;
  const std::size_t before = tokens.size();
  if (auto registry = component->get_registry()) registry->serialize(tokens, component, false);
  // A component without registry or builder still needs a value after its key.
  if (tokens.size() == before) tokens.emplace_back("{}");
}

void write_against(json::Tokens& tokens, const std::shared_ptr<Component>& component,
                   const std::shared_ptr<Component>& reference) {
  if (wrote_identity(tokens, component)) return;
  const std::size_t before = tokens.size();
  if (auto registry = component->get_registry()) registry->serialize_against(tokens, component, reference);
  if (tokens.size() == before) tokens.emplace_back("{}");
}

bool write_if_refined(json::Tokens& tokens, const std::shared_ptr<Component>& component,
                      const std::shared_ptr<Component>& reference) {
  const std::size_t before = tokens.size();
  write_against(tokens, component, reference);
  // The entry ends in "data", ":", "{", "}", "}" when no member differs.
  const std::size_t size = tokens.size();
  // An entry with a member x ends in 1, "}", "}", so its third token from the end is not "{". The
  // size test keeps the look back inside this entry; an identity or a bare "{}" is a single token
  // and counts as refined.
  const bool empty = size >= before + 5 && tokens[size - 1] == "}" && tokens[size - 2] == "}" &&
                     tokens[size - 3] == "{" && tokens[size - 4] == ":" && tokens[size - 5] == "\"data\"";
  if (!empty) return true;
  tokens.resize(before);
  return false;
}

bool descends_from(const std::shared_ptr<Component>& component, const std::shared_ptr<Component>& ancestor) {
  if (!component || !ancestor) return false;
  auto registry = component->get_registry();
  std::string name = component->get_archetype();
  // Archetype links are data: bounded, so a loop of names cannot hang the writer.
  for (int steps = 0; steps < 256 && !name.empty(); ++steps) {
    // Compared before the lookup, so the ancestor itself need not be found in the registry. For c
    // made from b made from a, the name is first "b", then "a", which matches.
    if (name == ancestor->name) return true;
    auto instance = registry ? registry->get(name).lock() : nullptr;
    // A missing link or a chain that leads back to the component ends the search.
    if (!instance || instance == component) return false;
    name = instance->get_archetype();
  }
  return false;
}

}  // namespace Corvale::component_member
