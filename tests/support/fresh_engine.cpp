/*
 * Gives each test a known starting point: the process-wide services are dropped first, then the
 * next call for the engine makes a new one. Types are registered separately, so a test picks the
 * engine layer alone or the full lists.
 */
#include "support/fresh_engine.hpp"

#include "components/component_types.hpp"
#include "core/engine_types.hpp"
#include "core/persistent.hpp"
#include "editor/type_lists.hpp"
#include "platform/window.hpp"
#include "systems/system_types.hpp"

#include <filesystem>

namespace Corvale::testing {

std::shared_ptr<Engine> fresh_engine(const TempHome& home) {
  Window::destroy_instance();
  Engine::destroy_instance();
  Persistent::reset_instance();
  std::filesystem::create_directories(home.save_folder());
  return Engine::get().lock();
}

void register_engine_layer_types() {
  register_engine_types("engine");
  register_system_types("engine");
  register_component_types("engine");
}

void register_every_type() {
  install_type_lists();
  register_all_types();
}

}  // namespace Corvale::testing
