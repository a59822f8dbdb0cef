#pragma once

#include "core/ecs/system.hpp"
#include "core/ecs/type.hpp"
#include "core/event.hpp"
#include "core/reflection/schema.hpp"
#include "platform/sound_engine.hpp"
#include "platform/sound_engine_flags.hpp"
#include "platform/sound_file_device.hpp"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Corvale {

class Scene;

// One game parameter as the game sees it: a fraction from 0 to 1 over the sound
// engine's range min to max.
struct AKParameter {
  float min = 0.0f;
  float value = 50.0f;
  float max = 100.0f;
  float normalized = 0.5f;

  // The start value: the sound engine's, replaced by the one stored from the last
  // run when there is a usable one.
  void init(const std::string& name, const SoundEngine* sound);
};

// Starts and stops our sound engine, loads the banks of its settings, posts a sound
// event for every engine event named in "events", and keeps the game parameters that
// the sliders, the garden's shake, the day cycle and the screen flow set as
// fractions; each frame it sends them to the sound engine and stores them, so the
// player's volumes survive a restart.
class AudioSystem : public Type<System, AudioSystem> {
 public:
  static constexpr const char* type_key_text = "audio";
  static const Schema schema;
  // The sound engine's game objects: every sound event plays on the speaker.
  static constexpr SoundEngine::GameObjectId listener_object = 0;
  static constexpr SoundEngine::GameObjectId speaker_object = 1;
  // Prefix of the persistent keys of the parameters.
  static constexpr const char* persistent_prefix = "CVAS_";

  AudioSystem();
  ~AudioSystem() override;

  void initialize() override;
  void update(float step) override;
  void render() override;
  void shutdown() override;

  // Sets the named parameter's fraction, sent with the next update. A value that is
  // not a finite number is refused; others are kept within 0 to 1.
  void set_parameter(const std::string& name, float fraction);

  // The sound engine completely started, and suspended because the window lost the
  // focus; shared with the window layer.
  static bool initialized() { return sound_engine_ready; }
  static bool suspended() { return sound_engine_suspended; }

  // How the bank files are found; made with the system and owned by it.
  std::shared_ptr<SoundFileDevice> low_level_io;
  std::shared_ptr<SoundEngine> sound_engine;
  std::map<std::string, AKParameter> parameter_map;
  std::string basepath;
  std::string lang;
  std::vector<std::string> banks;
  std::vector<std::string> events;
  std::vector<std::string> parameters;

 private:
  // A step that fails is logged at critical level and ends the start-up on the
  // fatal path, as a bank that does not load does.
  void start_sound_engine();
  void load_banks();
  void subscribe_events();
  void place_game_objects();
  void init_parameters();
  void on_slider(const Event& event);
  [[noreturn]] void fail_start(const std::string& step);

  std::weak_ptr<Scene> garden_scene_;
};

}  // namespace Corvale
