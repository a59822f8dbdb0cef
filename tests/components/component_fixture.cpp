/*
 * Gives each test its own engine with the component types registered, and passes components
 * through their registered builders to create, read and write them. Reading and writing both start
 * from the builder found by type name.
 */
#include "component_fixture.hpp"

#include "components/component_types.hpp"

namespace Corvale::testing {

void ComponentTest::SetUp() {
  Engine::destroy_instance();
  engine_ = Engine::get().lock();
  register_component_types("engine");
}

void ComponentTest::TearDown() {
  // Lets go of the fixture's own reference first, so that it does not keep the old engine alive.
  engine_.reset();
  Engine::destroy_instance();
}

std::shared_ptr<Builder> ComponentTest::builder(const std::string& type) const {
  auto registry = get_registry<Component>();
  return registry ? registry->get_builder(type) : nullptr;
}

std::shared_ptr<Object> ComponentTest::create(const std::string& type, const std::string& name) const {
  auto held = builder(type);
  if (!held) return nullptr;
  auto object = held->create();
  if (object) object->name = name;
  return object;
}

std::shared_ptr<Object> ComponentTest::read(const std::string& type, const std::string& data,
                                            const std::shared_ptr<Object>& archetype) const {
  auto object = create(type);
  if (!object) return nullptr;
  // The copy comes before the data, so keys the data leaves out keep the archetype's values.
  if (archetype) builder(type)->copy_to(archetype, object);
  json::Document document = json::parse(data);
  builder(type)->extract(object, document);
  return object;
}

std::string ComponentTest::data_of(const std::shared_ptr<Object>& object,
                                   const std::shared_ptr<Object>& reference) const {
  json::Tokens tokens;
  builder(object->type_name())->condense(tokens, object, reference, false);
  const std::string text = join_tokens(tokens);
  // The key with its colon takes 7 characters and the closing brace 1. From {"data":{}} this
  // leaves {}.
  const std::size_t start = text.find("\"data\":");
  if (start == std::string::npos) return text;
  // Leaves out the key and the entry's closing brace.
  return text.substr(start + 7, text.size() - start - 8);
}

}  // namespace Corvale::testing
