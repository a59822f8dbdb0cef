/*
 * Starts the sound engine, loads its banks and links game events, sliders and saved settings to
 * it. Each entry of parameter_map holds a fraction from 0 to 1: init derives it from the engine's
 * or the saved value, and sliders and the garden scene's shake change it through set_parameter.
 * Every update turns the fractions back into values in each parameter's range, saves them and
 * sends them to the engine. The parameter names must be in the map before init_parameters runs,
 * which is why initialize subscribes first.
 */
#include "systems/audio_system.hpp"

#include "components/shake_component.hpp"
#include "components/slider_component.hpp"
#include "core/ecs/game_object.hpp"
#include "core/ecs/lookup.hpp"
#include "core/ecs/scene.hpp"
#include "core/engine.hpp"
#include "core/event_system.hpp"
#include "core/persistent.hpp"
#include "core/reflection/binding.hpp"
#include "systems/ui_system.hpp"
#include "utility/filesystem.hpp"
#include "utility/log.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

namespace Corvale {

const Schema AudioSystem::schema{3, {
    bind<&AudioSystem::basepath>("basepath"),
    bind<&AudioSystem::lang>("lang"),
    bind<&AudioSystem::banks>("banks"),
    bind<&AudioSystem::banks>("banks"),
    bind<&AudioSystem::parameters>("parameters"),
    bind<&AudioSystem::events>("events"),
}};

namespace {

constexpr const char* garden_scene_name = "level_garden";
constexpr const char* rumble_parameter = "rumble_intensity";

// What a parameter's range makes of a fraction; 0 for a range of no width.
float fraction_of(const AKParameter& parameter, float value) {
  const float span = parameter.max - parameter.min;
  // With a range of -48 to 0, the value -12 gives 36 / 48 = 0.75. A reversed range works too, as
  // both differences change sign.
  return span != 0.0f ? (value - parameter.min) / span : 0.0f;
}

}  // namespace

// Settles the starting value in order of precedence: a finite saved value, then the engine's, then
// the one already held. A null engine just skips the query.
void AKParameter::init(const std::string& name, const SoundEngine* sound) {
  // A parameter the sound engine does not know keeps the value it has.
  float engine_value = value;
  // The engine writes into a copy, so a failed query cannot disturb the value already held.
  if (sound && sound->get_parameter(name, engine_value) == SoundResult::success) value = engine_value;
  log_trace(log_category(), "Parameter {} default: {}", name, value);
  const std::string key = AudioSystem::persistent_prefix + name;
  if (Persistent::has(key)) {
    // A damaged entry falls back to the sound engine's default, not to a figure that
    // means near-mute on this scale.
    const float stored = Persistent::get<float>(key, value);
    // The range may be given in reverse, and std::clamp requires its lower bound not to exceed the
    // upper one.
    const float low = std::min(min, max);
    const float high = std::max(min, max);
    if (!std::isfinite(stored)) {
      log_warn(log_category(), "Parameter {} was saved as {}; keeping {}", name, stored, value);
    } else {
      value = std::clamp(stored, low, high);
      if (value != stored) log_warn(log_category(), "Parameter {} was saved as {}, outside {} to {}", name, stored, low, high);
    }
    log_trace(log_category(), "Parameter {} found saved as: {}", name, value);
  }
  // The engine's own default has not been held to the range, so the fraction is clamped here.
  normalized = std::clamp(fraction_of(*this, value), 0.0f, 1.0f);
  log_trace(log_category(), "Parameter set to {}%", normalized * 100.0f);
}

AudioSystem::AudioSystem()
    : low_level_io(std::make_shared<SoundFileDevice>()), sound_engine(std::make_shared<SoundEngine>()) {}

AudioSystem::~AudioSystem() = default;

void AudioSystem::fail_start(const std::string& step) {
  log_fatal(log_category(), "Sound engine start-up failed: {}", step);
}

// Each step builds on the ones before it: memory first, then the stream manager and its device,
// then the sound, music and spatial parts. The ready flag is raised after the last of them.
void AudioSystem::start_sound_engine() {
  SoundEngine& sound = *sound_engine;
  if (sound.init_memory() != SoundResult::success) fail_start("the memory manager did not start");
  if (sound.create_stream_manager() != SoundResult::success) fail_start("the stream manager was not created");
  const SoundDeviceSettings settings = sound.default_device_settings();
  if (settings.scheduler != SoundScheduler::blocking) fail_start("the streaming device does not block");
  if (sound.create_device(settings, low_level_io) == SoundEngine::invalid_device) {
    fail_start("the streaming device was not created");
  }
  if (sound.init_sound_engine() != SoundResult::success) fail_start("the sound engine did not start");
  if (sound.init_music_engine() != SoundResult::success) fail_start("the music engine did not start");
  if (sound.init_spatial_audio(SpatialAudioSettings{}) != SoundResult::success) {
    fail_start("spatial audio did not start");
  }
  sound_engine_ready = true;
  sound_engine_suspended = false;
  // The two callbacks live in globals, so they hold the engine weakly; a strong pointer there
  // would keep it alive after this system is gone.
  std::weak_ptr<SoundEngine> weak = sound_engine;
  sound_engine_suspend = [weak] {
    if (auto engine = weak.lock()) engine->suspend();
  };
  sound_engine_wakeup = [weak] {
    if (auto engine = weak.lock()) engine->wake_up();
  };
}

void AudioSystem::load_banks() {
  const std::filesystem::path folder = filesystem::resolve(PathRoot::exe, basepath);
  if (!low_level_io->add_base_path(folder)) {
    log_warn(log_category(), "Sound folder {} is too long to use", filesystem::to_utf8(folder));
  }
  sound_engine->set_language(lang);
  for (const auto& bank : banks) {
    if (sound_engine->load_bank(bank) != SoundResult::success) fail_start("sound bank " + bank + " did not load");
  }
}

void AudioSystem::subscribe_events() {
  auto event_system = Engine::get_system<EventSystem>().lock();
  if (!event_system) return;
  log_info(log_category(), "Loading Audio parameters:");
  for (const auto& name : parameters) {
    if (name.empty()) continue;
    log_trace(log_category(), "-- {}", name);
    // A fresh entry replaces one of the same name, so a repeated name still gives one parameter.
    parameter_map[name] = AKParameter{};
  }
  log_info(log_category(), "Loading Audio events:");
  std::weak_ptr<SoundEngine> weak = sound_engine;
  for (const auto& name : events) {
    if (name.empty()) continue;
    log_trace(log_category(), "-- {}", name);
    // The handler captures the engine weakly and the name by value, because it can run long after
    // this loop has ended.
    handles.push_back(event_system->subscribe(name, [weak, name](const Event&) {
      if (auto sound = weak.lock()) sound->post_event(name, speaker_object);
    }));
  }
  log_info(log_category(), "Registering UI listeners");
  // The system is looked up when the event arrives instead of capturing this, so the handler holds
  // no pointer that could dangle.
  handles.push_back(event_system->subscribe("on_slider", [](const Event& event) {
    if (auto self = Engine::get_system<AudioSystem>().lock()) self->on_slider(event);
  }));
}

void AudioSystem::place_game_objects() {
  const SoundTransform origin;
  sound_engine->register_game_object(listener_object, "listener");
  sound_engine->set_default_listeners({listener_object});
  sound_engine->register_game_object(speaker_object, "speaker");
  sound_engine->set_position(speaker_object, origin);
  sound_engine->set_position(listener_object, origin);
}

void AudioSystem::init_parameters() {
  auto engine = Engine::existing().lock();
  for (auto& [name, parameter] : parameter_map) {
    parameter.init(name, sound_engine.get());
    if (!engine) continue;
    // Sliders are matched by their axis, which holds the parameter's name. Each match starts at
    // the restored fraction, so the first update does not depend on the knob being touched.
    engine->for_each_game_object([&name, &parameter](std::shared_ptr<GameObject> object) {
      auto slider = object->get_component<SliderComponent>();
      if (!slider || slider->axis != name) return;
      // The UI system places the knob as the value arrives; a knob placed earlier
      // would jump back to its old spot on the first drag.
      slider->value.x = parameter.normalized;
      UISystem::set_slider_value(*object, slider->value);
    });
  }
}

// Without an engine the start-up, banks and subscriptions are skipped, but the game objects are
// still registered and the parameters already in the map are still set up.
void AudioSystem::initialize() {
  log_info(log_category(), "Initializing Audio");
  if (!Engine::existing().expired()) {
    start_sound_engine();
    load_banks();
    subscribe_events();
  }
  place_game_objects();
  init_parameters();
}

void AudioSystem::on_slider(const Event& event) {
  auto object = std::dynamic_pointer_cast<GameObject>(event.sender);
  if (!object) return;
  auto slider = object->get_component<SliderComponent>();
  // Sliders that control something else also raise this event; checking the map here keeps them
  // from logging the unknown-parameter error in set_parameter.
  if (!slider || !parameter_map.count(slider->axis)) return;
  set_parameter(slider->axis, slider->value.x);
}

// Stores the fraction only; the sound engine receives it at the next update. A fraction of 1.4 is
// stored as 1.
void AudioSystem::set_parameter(const std::string& name, float fraction) {
  auto found = parameter_map.find(name);
  if (found == parameter_map.end()) {
    log_error(log_category(), "Audio parameter {} does not exist.", name);
    return;
  }
  // This must precede the clamp, which would let a NaN through and leave it in the parameter.
  if (!std::isfinite(fraction)) {
    log_warn(log_category(), "Audio parameter {} refused the value {}", name, fraction);
    return;
  }
  found->second.normalized = std::clamp(fraction, 0.0f, 1.0f);
}

void AudioSystem::update(float) {
  if (!Engine::existing().expired()) {
    // The scene is cached weakly, so the lookup by name is repeated only while there is no live
    // scene, and the cache does not keep an unloaded one alive.
    auto garden = garden_scene_.lock();
    if (!garden) {
      garden = lookup::scene(garden_scene_name);
      garden_scene_ = garden;
    }
    if (garden) {
      // While the scene has a shake, its trauma overwrites the rumble fraction on every update,
      // whatever set it before.
      if (auto shake = garden->get_component<ShakeComponent>()) set_parameter(rumble_parameter, shake->trauma);
    }
  }
  for (const auto& [name, parameter] : parameter_map) {
    const float low = std::min(parameter.min, parameter.max);
    const float high = std::max(parameter.min, parameter.max);
    // The inverse of fraction_of: 0.75 in a range of -48 to 0 gives -48 + 48 * 0.75 = -12.
    const float value = parameter.min + (parameter.max - parameter.min) * parameter.normalized;
    if (!std::isfinite(value)) continue;
    // Rounding may carry the result slightly past an end of the range, so it is clamped again.
    const float sent = std::clamp(value, low, high);
    // The saved figure is in the parameter's own units, not the fraction, which is what init
    // expects to read back.
    Persistent::set<float>(persistent_prefix + name, sent);
    sound_engine->set_parameter(name, sent);
  }
}

void AudioSystem::render() { sound_engine->render(); }

// Takes the engine down roughly in reverse of start_sound_engine: music before sound, the device
// before its stream manager, memory last.
void AudioSystem::shutdown() {
  SoundEngine& sound = *sound_engine;
  sound.unregister_game_object(speaker_object);
  sound.term_music_engine();
  sound.term_sound_engine();
  low_level_io->clear();
  sound.destroy_device();
  sound.destroy_stream_manager();
  sound.clear_banks();
  sound.term_memory();
  sound_engine_ready = false;
  sound_engine_suspended = false;
  // Dropping the callbacks along with the ready flag leaves the window nothing to call into a
  // stopped engine.
  sound_engine_suspend = nullptr;
  sound_engine_wakeup = nullptr;
  // Gives the mixer threads time to wind down before the process may end.
  const auto began = std::chrono::steady_clock::now();
  // Blocks the caller for at least 200 ms. The steady clock keeps the wait unaffected by changes
  // to the system time.
  while (std::chrono::steady_clock::now() - began < std::chrono::milliseconds(200)) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

}  // namespace Corvale
