#pragma once

#include "platform/sound_bank.hpp"
#include "platform/sound_file_device.hpp"

#include <chrono>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

typedef struct ALCdevice_struct ALCdevice;
typedef struct ALCcontext_struct ALCcontext;

namespace Corvale {

enum class SoundResult { success, failed, not_found };

// How the streaming device reads: the engine reads its files whole, on the caller's
// thread, so blocking is the one scheduler it offers.
enum class SoundScheduler : uint32_t { blocking = 1, deferred = 2 };

struct SoundDeviceSettings {
  SoundScheduler scheduler = SoundScheduler::blocking;
};

// The spatial side's settings. The engine places voices by their game objects'
// positions with a clamped inverse-distance roll-off; path_length bounds how far a
// voice is still heard. The other figures are kept for the callers that set them.
struct SpatialAudioSettings {
  uint32_t propagation_depth = 8;
  float movement_threshold = 1.0f;
  uint32_t primary_rays = 100;
  uint32_t reflection_order = 1;
  float path_length = 10000.0f;
  float cpu_limit = 0.0f;
  bool diffraction_on_reflection = true;
  bool geometric_diffraction_and_transmission = true;
  bool emitter_virtual_position = true;
  bool obstruction = true;
  bool occlusion = true;
};

struct SoundVector {
  float x = 0.0f, y = 0.0f, z = 0.0f;
};

// Where a game object stands and, for a listener, where it faces.
struct SoundTransform {
  SoundVector position;
  SoundVector front{0.0f, 0.0f, 1.0f};
  SoundVector top{0.0f, 1.0f, 0.0f};
};

// Our own small sound engine on OpenAL Soft and libsndfile: banks of decoded sounds,
// events that start and stop voices from a bounded pool, global parameters that
// scale buses and sounds through curves, and one listener. With no output device it
// runs on OpenAL Soft's loopback device: silent, but it mixes, so tests can render
// what would be heard. Every call is made from the main thread; OpenAL Soft mixes on
// threads of its own.
class SoundEngine {
 public:
  using GameObjectId = uint64_t;
  using DeviceId = uint32_t;
  using PlayingId = uint32_t;
  static constexpr GameObjectId invalid_game_object = ~GameObjectId{0};
  static constexpr DeviceId invalid_device = ~DeviceId{0};

  struct Options {
    // Skip the output device (tests, servers).
    bool force_loopback = false;
    // On the loopback device, mix as much as real time has passed at each render,
    // so that voices end as they would on a device. Tests turn it off and render
    // the samples themselves.
    bool advance_loopback = true;
    std::size_t voice_limit = 32;
    int loopback_rate = 22050;
    uint32_t random_seed = 5489u;
  };
  // What new engines are made with; tests set it.
  static Options& default_options();

  explicit SoundEngine(Options options = default_options());
  ~SoundEngine();
  SoundEngine(const SoundEngine&) = delete;
  SoundEngine& operator=(const SoundEngine&) = delete;

  // Start-up, in this order; each step needs the ones before it.
  SoundResult init_memory();
  SoundResult create_stream_manager();
  SoundDeviceSettings default_device_settings() const { return {}; }
  // The file device through which banks and sound files are found.
  DeviceId create_device(const SoundDeviceSettings& settings, std::shared_ptr<SoundFileDevice> files);
  // Opens the output device, or the loopback device when there is none.
  SoundResult init_sound_engine();
  // Looping (music) voices loop only while it runs.
  SoundResult init_music_engine();
  SoundResult init_spatial_audio(const SpatialAudioSettings& settings);

  // The language of the file device.
  void set_language(const std::string& language);
  std::string language() const;
  // Reads the bank file found through the file device and decodes its sounds;
  // loading a bank twice loads it once.
  SoundResult load_bank(const std::string& name);

  SoundResult register_game_object(GameObjectId id, const std::string& name);
  SoundResult unregister_game_object(GameObjectId id);
  SoundResult set_default_listeners(const std::vector<GameObjectId>& listeners);
  SoundResult set_position(GameObjectId id, const SoundTransform& transform);

  // Global parameters. An unknown name is not_found and leaves value alone; a value
  // set is clamped to the parameter's range, and a non-finite one is refused.
  SoundResult get_parameter(const std::string& name, float& value) const;
  SoundResult set_parameter(const std::string& name, float value);

  // Runs the event's actions on the game object; 0 when nothing was started.
  PlayingId post_event(const std::string& name, GameObjectId object);

  // Once per frame: reclaims finished voices and applies the gains and pitches.
  void render();
  // Stops mixing without ending the voices, and carries on from where it stopped.
  void suspend();
  void wake_up();

  // Termination; each step does nothing when its start never happened.
  void term_music_engine();
  void term_sound_engine();
  void destroy_device();
  void destroy_stream_manager();
  void clear_banks();
  void term_memory();

  bool on_loopback() const { return loopback_; }
  bool running() const { return context_ != nullptr; }
  bool suspended() const { return suspended_; }
  std::size_t playing_voices() const;
  // Whether a voice of the sound is playing (or waiting to be reclaimed).
  bool sound_playing(const std::string& sound) const;
  // Loopback only: mixes that many stereo frames (interleaved 16-bit) and returns
  // them; empty on an output device or before the sound engine runs.
  std::vector<int16_t> render_samples(std::size_t frames);
  int sample_rate() const { return sample_rate_; }

  // The calls received, newest last, each as its name and arguments; the oldest are
  // dropped beyond a few thousand.
  const std::deque<std::string>& calls() const { return calls_; }
  void clear_calls() { calls_.clear(); }

 private:
  struct LoadedSound {
    SoundDefinition definition;
    std::string bank;
    unsigned int buffer = 0;
  };
  struct Parameter {
    SoundParameterDefinition definition;
    float value = 0.0f;
  };
  struct Voice {
    unsigned int source = 0;
    bool busy = false;
    std::string sound;
    GameObjectId object = invalid_game_object;
    float pitch = 1.0f;
    uint64_t started = 0;
    PlayingId playing = 0;
  };

  void record(std::string call);
  bool make_current() const;
  bool open_output_device();
  bool open_loopback_device();
  void release_voices();
  void release_buffers();
  Voice* acquire_voice();
  void start_voice(const std::string& sound_name, float pitch, GameObjectId object, PlayingId playing);
  void stop_voices_of(const std::string& sound_name);
  float binding_factor(const SoundBinding& binding) const;
  float gain_of(const Voice& voice) const;
  float pitch_of(const Voice& voice) const;
  void apply_mix();
  void place_listener();
  void advance_loopback();

  Options options_;
  bool memory_ = false;
  bool stream_manager_ = false;
  DeviceId device_id_ = invalid_device;
  std::shared_ptr<SoundFileDevice> files_;
  ALCdevice* device_ = nullptr;
  ALCcontext* context_ = nullptr;
  bool loopback_ = false;
  bool can_pause_ = false;
  bool music_ = false;
  bool spatial_ = false;
  bool suspended_ = false;
  int sample_rate_ = 0;
  SpatialAudioSettings spatial_settings_;

  std::vector<std::string> banks_;
  std::map<std::string, LoadedSound> sounds_;
  std::map<std::string, std::vector<SoundAction>> events_;
  std::map<std::string, Parameter> parameters_;
  std::vector<SoundBinding> bindings_;

  std::map<GameObjectId, SoundTransform> objects_;
  std::map<GameObjectId, std::string> object_names_;
  std::vector<GameObjectId> listeners_;
  std::vector<Voice> voices_;
  uint64_t voice_clock_ = 0;
  PlayingId next_playing_ = 1;
  std::mt19937 random_;
  std::chrono::steady_clock::time_point last_render_{};
  bool rendered_before_ = false;
  std::vector<int16_t> scratch_;
  std::deque<std::string> calls_;
};

}  // namespace Corvale
