// Object creation from JSON entries with every type the game registers: an entry is
// read, the object it makes is written back, and what is written reads again.
#include "core/ecs/object.hpp"
#include "core/ecs/registry_base.hpp"
#include "core/engine.hpp"
#include "core/engine_types.hpp"
#include "editor/type_lists.hpp"
#include "fuzz_support.hpp"
#include "utility/json.hpp"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

namespace {

using namespace Corvale;

std::shared_ptr<Engine> engine() {
  static std::shared_ptr<Engine> instance = [] {
    fuzzing::quiet_start();
    install_type_lists();
    auto made = Engine::get().lock();
    register_all_types();
    return made;
  }();
  return instance;
}

void clear_registries(Engine& engine) {
  for (const auto& [category, registry] : engine.registries) {
    if (registry) registry->clear("");
  }
  engine.timers.clear();
  engine.deferred_calls.clear();
}

void write_back(const std::shared_ptr<Object>& object, bool full) {
  auto registry = object->get_registry();
  if (!registry) return;
  json::Tokens tokens;
  registry->serialize(tokens, object, full);
  std::string text;
  for (const auto& line : json::format(tokens)) text += line;
  const json::Document again = json::parse(text);
  if (again.IsNull()) {
    // The writer wrote what the reader refuses.
    std::fprintf(stderr, "Written entry that does not read back:\n%s\n", text.c_str());
    __builtin_trap();
  }
  Engine::create_from_json(again);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto running = engine();
  const json::Document document = json::parse(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!document.IsNull()) {
    // One entry, or a list of entries as the data files hold them.
    auto make = [](const json::Value& entry) {
      if (auto object = Engine::create_from_json(entry).lock()) {
        write_back(object, false);
        write_back(object, true);
      }
    };
    if (document.IsArray()) {
      for (const auto& entry : document.GetArray()) make(entry);
    } else {
      make(document);
    }
  }
  clear_registries(*running);
  return 0;
}
