#include "core/engine.hpp"
#include "core/engine_settings.hpp"
#include "editor/type_lists.hpp"
#include "platform/platform_engine_host.hpp"
#include "utility/log.hpp"

#include <csignal>
#include <memory>

namespace {

void on_stop_signal(int) { Corvale::Engine::request_stop_from_signal(); }

// Ctrl+C and SIGTERM stop the engine the usual way (shutdown delay, systems shut down,
// settings written). The first signal disarms the handler, so a second one ends the
// process at once.
void install_stop_signals() {
  struct sigaction action = {};
  action.sa_handler = on_stop_signal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESETHAND;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

}  // namespace

int main(int argc, char** argv) {
  Corvale::log_info(log_category(), "Starting the engine");
  const Corvale::EngineSettings settings = Corvale::settings_from_arguments(argc, argv);
  switch (settings.mode) {
    case Corvale::EngineMode::record:
      Corvale::log_info(log_category(), "Initializing recording log for future playback");
      Corvale::create_input_log();
      break;
    case Corvale::EngineMode::playback:
      Corvale::log_info(log_category(), "Setting playback mode to use {}", settings.recording_path);
      break;
    case Corvale::EngineMode::edit:
      Corvale::log_info(log_category(), "Starting Editor");
      break;
    case Corvale::EngineMode::play:
      break;
  }
  install_stop_signals();
  Corvale::install_type_lists();
  Corvale::install_graphics_hooks();

  int exit_code = 0;
  try {
    if (auto engine = Corvale::Engine::get().lock()) {
      engine->set_host(std::make_shared<Corvale::PlatformEngineHost>());
      exit_code = engine->start(settings);
    }
  } catch (const Corvale::CriticalError&) {
    // Raised by the fatal path in playback and edit modes; its line is logged already.
    exit_code = 1;
  }
  Corvale::release_platform();
  Corvale::flush_logs();
  return exit_code;
}
