/*
 * Plays banks of decoded sounds through a bounded pool of OpenAL sources. Start-up goes memory,
 * stream manager, file device, then the sound engine, which opens the context and fills voices_;
 * load_bank needs that context because it uploads samples into buffers. post_event looks an event
 * up in events_ and hands its sounds to start_voice, which takes a slot from the pool and sets up
 * its source. apply_mix turns parameters_ and bindings_ into gains and pitches, run by render and
 * after a parameter changes. A voice's busy flag trails OpenAL's own state until render or
 * acquire_voice asks for it.
 */
#include "platform/sound_engine.hpp"

#include "platform/sound_decoder.hpp"
#include "utility/json.hpp"
#include "utility/log.hpp"

#define AL_ALEXT_PROTOTYPES
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <fmt/format.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <sstream>

namespace Corvale {

namespace {

constexpr std::size_t max_recorded_calls = 4096;
// Frames mixed at most per render on the loopback device: a long stall (a debugger,
// a slow load) then costs one short mix, not seconds of it.
constexpr double max_loopback_seconds = 0.25;
// Bounds of a voice's final pitch, two octaves either way: 0.25 plays at a quarter of the speed, 4
// at four times. pitch_of clamps to them after all bindings are multiplied in.
constexpr float min_pitch = 0.25f;
constexpr float max_pitch = 4.0f;

// Our coordinates are left-handed (+z ahead); OpenAL's are right-handed.
float al_z(float z) { return -z; }

// Reports through good whether the file opened and read. An empty file still counts as read:
// inserting nothing marks the text stream as failed, but only the file stream is checked.
std::string read_file(const std::filesystem::path& path, bool& good) {
  std::ifstream in(path, std::ios::binary);
  good = static_cast<bool>(in);
  if (!good) return {};
  std::ostringstream text;
  text << in.rdbuf();
  good = !in.bad();
  return text.str();
}

}  // namespace

// One object shared by the whole process. An engine copies it when constructed, so a change
// reaches only engines made afterwards.
SoundEngine::Options& SoundEngine::default_options() {
  static Options options;
  return options;
}

// The generator is seeded once here, so the same seed and the same sequence of posted events
// repeat the same picks and pitches.
SoundEngine::SoundEngine(Options options) : options_(options), random_(options.random_seed) {}

// Undoes start-up in reverse. The sound engine goes before the banks are cleared, so buffers are
// deleted while their context still exists; each step checks its own flag, which makes this fine
// after a partial start-up or an earlier explicit termination.
SoundEngine::~SoundEngine() {
  term_music_engine();
  term_sound_engine();
  destroy_device();
  destroy_stream_manager();
  clear_banks();
  term_memory();
}

// Most public calls record themselves before their checks, so refused calls show up too; the
// termination steps record only when they have something to end.
void SoundEngine::record(std::string call) {
  calls_.push_back(std::move(call));
  while (calls_.size() > max_recorded_calls) calls_.pop_front();
}

// OpenAL calls act on whichever context is current, so methods go through here before touching a
// source or a buffer. False means the sound engine is not running, and callers use it as that test
// as well.
bool SoundEngine::make_current() const {
  if (!context_) return false;
  if (alcGetCurrentContext() != context_) alcMakeContextCurrent(context_);
  return true;
}

// ---- start-up ----

SoundResult SoundEngine::init_memory() {
  record("init_memory");
  // A pool of no voices could play nothing, so the limit is refused here rather than at the first
  // event.
  if (options_.voice_limit == 0) return SoundResult::failed;
  voices_.clear();
  voices_.reserve(options_.voice_limit);
  memory_ = true;
  return SoundResult::success;
}

SoundResult SoundEngine::create_stream_manager() {
  record("create_stream_manager");
  // libsndfile is the stream manager: all it needs is to be there.
  if (!memory_ || sf_version_string() == nullptr) return SoundResult::failed;
  stream_manager_ = true;
  return SoundResult::success;
}

SoundEngine::DeviceId SoundEngine::create_device(const SoundDeviceSettings& settings,
                                                  std::shared_ptr<SoundFileDevice> files) {
  record("create_device");
  // Opens no hardware: the step only keeps the file device, and init_sound_engine opens the output
  // later. The blocking scheduler is required because banks are read whole on the calling thread.
  if (!stream_manager_ || !files || settings.scheduler != SoundScheduler::blocking) return invalid_device;
  files_ = std::move(files);
  device_id_ = 0;
  return device_id_;
}

bool SoundEngine::open_output_device() {
  device_ = alcOpenDevice(nullptr);
  if (!device_) return false;
  // On failure the device is closed and nulled again, so the loopback attempt that follows starts
  // from a clean state.
  context_ = alcCreateContext(device_, nullptr);
  if (!context_) {
    alcCloseDevice(device_);
    device_ = nullptr;
    return false;
  }
  ALCint rate = 0;
  alcGetIntegerv(device_, ALC_FREQUENCY, 1, &rate);
  sample_rate_ = rate;
  // Pausing is an extension. Where it is absent, suspend only sets its flag and the device goes on
  // mixing.
  can_pause_ = alcIsExtensionPresent(device_, "ALC_SOFT_pause_device") == ALC_TRUE;
  loopback_ = false;
  return true;
}

bool SoundEngine::open_loopback_device() {
  // Asked of no device in particular, since the loopback functions must be known to exist before
  // one can be opened.
  if (alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback") != ALC_TRUE) return false;
  device_ = alcLoopbackOpenDeviceSOFT(nullptr);
  if (!device_) return false;
  if (alcIsRenderFormatSupportedSOFT(device_, options_.loopback_rate, ALC_STEREO_SOFT, ALC_SHORT_SOFT) != ALC_TRUE) {
    alcCloseDevice(device_);
    device_ = nullptr;
    return false;
  }
  // Name and value pairs, ended by 0. Stereo 16-bit here is what render_samples and
  // advance_loopback rely on when they size their buffers at two int16_t per frame.
  const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_SHORT_SOFT,
                               ALC_FREQUENCY, options_.loopback_rate, 0};
  context_ = alcCreateContext(device_, attributes);
  if (!context_) {
    alcCloseDevice(device_);
    device_ = nullptr;
    return false;
  }
  sample_rate_ = options_.loopback_rate;
  // Nothing mixes on this device unless samples are asked for, so suspending needs no device
  // pause: render returns early while suspended.
  can_pause_ = false;
  loopback_ = true;
  rendered_before_ = false;
  return true;
}

SoundResult SoundEngine::init_sound_engine() {
  record("init_sound_engine");
  if (!stream_manager_ || device_id_ == invalid_device) return SoundResult::failed;
  // A second call keeps the running context and its voices instead of opening another device.
  if (context_) return SoundResult::success;
  bool opened = !options_.force_loopback && open_output_device();
  if (!opened) {
    if (!options_.force_loopback) {
      log_warn(log_category(), "No sound output device: running on the loopback device with the sound off");
    }
    opened = open_loopback_device();
  }
  if (!opened) return SoundResult::failed;
  alcMakeContextCurrent(context_);
  // Clears any earlier error, so that the checks in the loop below tell only of alGenSources.
  alGetError();
  // Each slot starts with source 0, which marks it as having none. If the limit is 32 and OpenAL
  // grants 20, the loop breaks at the 21st and the remaining 12 slots are erased.
  voices_.assign(options_.voice_limit, Voice{});
  for (auto& voice : voices_) {
    alGenSources(1, &voice.source);
    if (alGetError() != AL_NO_ERROR) {
      voice.source = 0;
      break;
    }
  }
  // A pool short of sources is still a pool; only none at all is a failure.
  std::erase_if(voices_, [](const Voice& voice) { return voice.source == 0; });
  if (voices_.empty()) {
    term_sound_engine();
    return SoundResult::failed;
  }
  suspended_ = false;
  return SoundResult::success;
}

SoundResult SoundEngine::init_music_engine() {
  record("init_music_engine");
  if (!context_) return SoundResult::failed;
  // Only a flag: start_voice reads it when it sets AL_LOOPING. A looping sound started before this
  // call therefore plays through once.
  music_ = true;
  return SoundResult::success;
}

SoundResult SoundEngine::init_spatial_audio(const SpatialAudioSettings& settings) {
  record("init_spatial_audio");
  // Written as a negated comparison so that a NaN path length is refused along with zero and
  // negative ones.
  if (!make_current() || !(settings.path_length > 0.0f)) return SoundResult::failed;
  spatial_settings_ = settings;
  // With a reference distance of 1 and the default roll-off, gain is one over the distance: full
  // within 1 unit, 0.1 at 10 units. Beyond path_length it falls no further.
  alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
  // Set on the pool as it stands, which is why this step comes after init_sound_engine has created
  // the sources.
  for (const auto& voice : voices_) {
    alSourcef(voice.source, AL_MAX_DISTANCE, settings.path_length);
    alSourcef(voice.source, AL_REFERENCE_DISTANCE, 1.0f);
  }
  spatial_ = true;
  return SoundResult::success;
}

// ---- banks ----

void SoundEngine::set_language(const std::string& language) {
  record("set_language " + language);
  if (files_) files_->set_language(language);
}

std::string SoundEngine::language() const { return files_ ? files_->language() : std::string(); }

SoundResult SoundEngine::load_bank(const std::string& name) {
  record("load_bank " + name);
  // Goes through locating, parsing and decoding before it changes any member, then merges the bank
  // into the shared maps. Errors up to that point leave the loaded banks as they were.
  if (!files_ || !make_current()) {
    log_error(log_category(), "Sound bank {}: the sound engine is not running", name);
    return SoundResult::failed;
  }
  if (std::find(banks_.begin(), banks_.end(), name) != banks_.end()) return SoundResult::success;
  const std::filesystem::path path = files_->locate(name);
  if (path.empty()) {
    log_error(log_category(), "Sound bank {} is not in any sound folder", name);
    return SoundResult::not_found;
  }
  bool read = false;
  const std::string text = read_file(path, read);
  if (!read) {
    log_error(log_category(), "Sound bank {} ({}) could not be read", name, json::printable_utf8(path.string()));
    return SoundResult::failed;
  }
  std::string error;
  std::vector<std::string> warnings;
  std::optional<SoundBank> bank = parse_sound_bank(text, error, &warnings);
  const std::string file = json::printable_utf8(path.string());
  // Logged before the result is checked, so a refused bank still shows the warnings gathered on
  // the way.
  for (const std::string& warning : warnings) log_warn(log_category(), "Sound bank {} ({}): {}", name, file, warning);
  if (!bank) {
    log_error(log_category(), "Sound bank {} ({}) does not load: {}", name, file, error);
    return SoundResult::failed;
  }
  // Decode everything first, so that a bad file leaves nothing of the bank behind.
  std::map<std::string, LoadedSound> loaded;
  // Buffers are plain numbers that the map does not free by itself, so each early return after the
  // first upload has to go through this.
  auto release = [&loaded] {
    for (auto& [sound_name, sound] : loaded) {
      if (sound.buffer) alDeleteBuffers(1, &sound.buffer);
    }
  };
  for (const auto& [sound_name, definition] : bank->sounds) {
    DecodedSound decoded;
    const std::filesystem::path file = path.parent_path() / definition.file;
    if (!decode_sound_file(file, decoded, error)) {
      log_error(log_category(), "Sound bank {} ({}): sound {} ({}): {}", name, json::printable_utf8(path.string()),
                sound_name, definition.file, error);
      release();
      return SoundResult::failed;
    }
    LoadedSound sound{definition, name, 0};
    // Drops errors left by earlier calls; otherwise an old one would be blamed on this sound and
    // refuse the bank.
    alGetError();
    alGenBuffers(1, &sound.buffer);
    alBufferData(sound.buffer, AL_FORMAT_MONO16, decoded.samples.data(),
                 static_cast<ALsizei>(decoded.samples.size() * sizeof(int16_t)), decoded.sample_rate);
    if (alGetError() != AL_NO_ERROR) {
      if (sound.buffer) alDeleteBuffers(1, &sound.buffer);
      log_error(log_category(), "Sound bank {}: sound {} does not fit in a buffer", name, sound_name);
      release();
      return SoundResult::failed;
    }
    loaded[sound_name] = sound;
  }
  for (auto& [sound_name, sound] : loaded) {
    auto existing = sounds_.find(sound_name);
    if (existing != sounds_.end()) {
      log_warn(log_category(), "Sound bank {} replaces the sound {} of bank {}", name, sound_name,
               existing->second.bank);
      stop_voices_of(sound_name);
      if (existing->second.buffer) alDeleteBuffers(1, &existing->second.buffer);
    }
    sounds_[sound_name] = sound;
  }
  // An event that another bank already defined is replaced whole; its actions are not merged.
  for (auto& [event_name, actions] : bank->events) events_[event_name] = actions;
  for (const auto& [parameter_name, definition] : bank->parameters) {
    // A parameter defined again goes back to the new default, whatever value it had been set to.
    parameters_[parameter_name] = Parameter{definition, definition.default_value};
  }
  // Bindings add up across banks. Two that bind the same bus both apply, and their factors
  // multiply.
  bindings_.insert(bindings_.end(), bank->bindings.begin(), bank->bindings.end());
  banks_.push_back(name);
  // Voices already playing pick up the new bindings and defaults at once instead of at the next
  // render.
  apply_mix();
  return SoundResult::success;
}

// ---- game objects ----

SoundResult SoundEngine::register_game_object(GameObjectId id, const std::string& name) {
  record(fmt::format("register_game_object {} {}", id, name));
  if (id == invalid_game_object) return SoundResult::failed;
  // Registering an id again keeps the position it has and only changes the name below.
  objects_.try_emplace(id);
  object_names_[id] = name;
  return SoundResult::success;
}

SoundResult SoundEngine::unregister_game_object(GameObjectId id) {
  record(fmt::format("unregister_game_object {}", id));
  if (!objects_.erase(id)) return SoundResult::not_found;
  object_names_.erase(id);
  std::erase(listeners_, id);
  for (auto& voice : voices_) {
    if (voice.busy && voice.object == id) {
      // The voice is freed even with no context, so the slot does not keep naming an object that
      // is gone.
      if (make_current()) alSourceStop(voice.source);
      voice.busy = false;
    }
  }
  return SoundResult::success;
}

SoundResult SoundEngine::set_default_listeners(const std::vector<GameObjectId>& listeners) {
  std::string call = "set_default_listeners";
  for (GameObjectId id : listeners) call += fmt::format(" {}", id);
  record(call);
  listeners_ = listeners;
  place_listener();
  return SoundResult::success;
}

SoundResult SoundEngine::set_position(GameObjectId id, const SoundTransform& transform) {
  const auto& p = transform.position;
  record(fmt::format("set_position {} {} {} {}", id, p.x, p.y, p.z));
  auto found = objects_.find(id);
  if (found == objects_.end()) return SoundResult::not_found;
  // Kept even when the engine is not running; start_voice reads the position from here when it
  // places a new voice.
  found->second = transform;
  if (make_current()) {
    for (const auto& voice : voices_) {
      if (voice.busy && voice.object == id) alSource3f(voice.source, AL_POSITION, p.x, p.y, al_z(p.z));
    }
  }
  // Run whichever object moved, since it may be the listener; place_listener looks up the first
  // listener itself.
  place_listener();
  return SoundResult::success;
}

void SoundEngine::place_listener() {
  // OpenAL has one listener per context, so only the first id in listeners_ counts. An
  // unregistered one leaves the listener where it was until a later set_position.
  if (listeners_.empty() || !make_current()) return;
  auto found = objects_.find(listeners_.front());
  if (found == objects_.end()) return;
  const SoundTransform& t = found->second;
  alListener3f(AL_POSITION, t.position.x, t.position.y, al_z(t.position.z));
  // The facing direction comes first, then the up direction, as AL_ORIENTATION expects. Both have
  // z flipped like the position, or left and right would be swapped.
  const ALfloat orientation[] = {t.front.x, t.front.y, al_z(t.front.z), t.top.x, t.top.y, al_z(t.top.z)};
  alListenerfv(AL_ORIENTATION, orientation);
}

// ---- parameters ----

SoundResult SoundEngine::get_parameter(const std::string& name, float& value) const {
  auto found = parameters_.find(name);
  if (found == parameters_.end()) return SoundResult::not_found;
  value = found->second.value;
  return SoundResult::success;
}

SoundResult SoundEngine::set_parameter(const std::string& name, float value) {
  record(fmt::format("set_parameter {} {}", name, value));
  auto found = parameters_.find(name);
  if (found == parameters_.end()) return SoundResult::not_found;
  if (!std::isfinite(value)) return SoundResult::failed;
  const auto& definition = found->second.definition;
  // With a range of 0 to 100, setting 150 stores 100, and get_parameter then answers 100.
  found->second.value = std::clamp(value, definition.min, definition.max);
  apply_mix();
  return SoundResult::success;
}

float SoundEngine::binding_factor(const SoundBinding& binding) const {
  auto found = parameters_.find(binding.parameter);
  // A binding may name a parameter of a bank that is not loaded; a factor of 1 then leaves the
  // sound unchanged.
  if (found == parameters_.end()) return 1.0f;
  const Parameter& parameter = found->second;
  if (binding.curve.points.empty()) {
    // Without a curve the parameter's range maps straight onto 0 to 1.
    const float span = parameter.definition.max - parameter.definition.min;
    // In a range of 0 to 100 a value of 25 gives 0.25. An empty or reversed range gives 1, which
    // also avoids dividing by zero.
    return span > 0.0f ? (parameter.value - parameter.definition.min) / span : 1.0f;
  }
  return binding.curve.at(parameter.value);
}

// Multiplies the sound's own gain by each binding that applies. A sound of gain 0.8 on a bus bound
// at 0.5, with master bound at 0.5, comes out at 0.2. A binding that names a sound ignores buses
// altogether.
float SoundEngine::gain_of(const Voice& voice) const {
  auto found = sounds_.find(voice.sound);
  if (found == sounds_.end()) return 0.0f;
  const SoundDefinition& sound = found->second.definition;
  float gain = sound.gain;
  for (const auto& binding : bindings_) {
    if (binding.target != SoundBinding::Target::gain) continue;
    // Every bus feeds the master bus.
    const bool applies = binding.sound.empty()
                             ? (binding.bus == sound.bus || (binding.bus == "master" && sound.bus != "master"))
                             : binding.sound == voice.sound;
    if (applies) gain *= binding_factor(binding);
  }
  // A curve may give a negative factor, and OpenAL refuses a negative gain.
  return std::max(gain, 0.0f);
}

float SoundEngine::pitch_of(const Voice& voice) const {
  auto found = sounds_.find(voice.sound);
  if (found == sounds_.end()) return 1.0f;
  const SoundDefinition& sound = found->second.definition;
  // Starts from the pitch drawn when the voice started, not from the source's present pitch, so
  // repeated calls do not compound.
  float pitch = voice.pitch;
  for (const auto& binding : bindings_) {
    if (binding.target != SoundBinding::Target::pitch) continue;
    const bool applies = binding.sound.empty()
                             ? (binding.bus == sound.bus || (binding.bus == "master" && sound.bus != "master"))
                             : binding.sound == voice.sound;
    if (applies) pitch *= binding_factor(binding);
  }
  // Tested before the clamp, because NaN compares false with both bounds and would pass through
  // it.
  if (!std::isfinite(pitch)) return 1.0f;
  return std::clamp(pitch, min_pitch, max_pitch);
}

void SoundEngine::apply_mix() {
  if (!make_current()) return;
  for (const auto& voice : voices_) {
    if (!voice.busy) continue;
    alSourcef(voice.source, AL_GAIN, gain_of(voice));
    alSourcef(voice.source, AL_PITCH, pitch_of(voice));
  }
}

// ---- events and voices ----

SoundEngine::Voice* SoundEngine::acquire_voice() {
  // Prefers a free slot, then one whose sound has ended since the last render, and only then takes
  // over a playing voice. Null means that the whole pool is looping music.
  Voice* oldest = nullptr;
  for (auto& voice : voices_) {
    if (!voice.busy) return &voice;
    ALint state = AL_STOPPED;
    alGetSourcei(voice.source, AL_SOURCE_STATE, &state);
    if (state == AL_STOPPED || state == AL_INITIAL) {
      voice.busy = false;
      return &voice;
    }
    // A full pool gives up its oldest one-shot; music keeps playing.
    auto found = sounds_.find(voice.sound);
    const bool looping = found != sounds_.end() && found->second.definition.loop && music_;
    // started comes from voice_clock_, which rises by one per voice, so the smallest number is the
    // oldest.
    if (!looping && (!oldest || voice.started < oldest->started)) oldest = &voice;
  }
  if (oldest) {
    alSourceStop(oldest->source);
    oldest->busy = false;
  }
  return oldest;
}

void SoundEngine::start_voice(const std::string& sound_name, float pitch, GameObjectId object, PlayingId playing) {
  auto found = sounds_.find(sound_name);
  if (found == sounds_.end()) {
    log_warn(log_category(), "Sound {} is not in any loaded bank", sound_name);
    return;
  }
  Voice* voice = acquire_voice();
  if (!voice) {
    log_warn(log_category(), "No free voice for sound {}", sound_name);
    return;
  }
  // The fields are filled in before the source is set up because gain_of and pitch_of read them
  // from the voice.
  voice->busy = true;
  voice->sound = sound_name;
  voice->object = object;
  voice->pitch = pitch;
  voice->started = ++voice_clock_;
  voice->playing = playing;
  // post_event has checked that the object is registered, so this lookup finds it and adds no
  // entry.
  const SoundVector& p = objects_[object].position;
  alSourcei(voice->source, AL_BUFFER, 0);
  alSourcei(voice->source, AL_BUFFER, static_cast<ALint>(found->second.buffer));
  alSourcei(voice->source, AL_LOOPING, found->second.definition.loop && music_ ? AL_TRUE : AL_FALSE);
  alSource3f(voice->source, AL_POSITION, p.x, p.y, al_z(p.z));
  // Gain and pitch are set before playing starts, so the first samples mixed already carry the
  // current parameters.
  alSourcef(voice->source, AL_GAIN, gain_of(*voice));
  alSourcef(voice->source, AL_PITCH, pitch_of(*voice));
  alSourcePlay(voice->source);
}

// Stops the sound on all game objects, not just on the one an event was posted to.
void SoundEngine::stop_voices_of(const std::string& sound_name) {
  if (!make_current()) return;
  for (auto& voice : voices_) {
    if (voice.busy && voice.sound == sound_name) {
      alSourceStop(voice.source);
      voice.busy = false;
    }
  }
}

SoundEngine::PlayingId SoundEngine::post_event(const std::string& name, GameObjectId object) {
  record(fmt::format("post_event {} {}", name, object));
  if (!make_current()) return 0;
  auto event = events_.find(name);
  if (event == events_.end()) {
    log_warn(log_category(), "Sound event {} is not in any loaded bank", name);
    return 0;
  }
  if (!objects_.count(object)) {
    log_warn(log_category(), "Sound event {} posted on unregistered game object {}", name, object);
    return 0;
  }
  const PlayingId playing = next_playing_++;
  // 0 is the answer for an event that did not run, so the counter skips it when it wraps around.
  if (next_playing_ == 0) next_playing_ = 1;
  // Actions run in order: a stop followed by a play of the same sound restarts it, while the
  // reverse order silences what was just started.
  for (const auto& action : event->second) {
    if (action.kind == SoundAction::Kind::stop) {
      for (const auto& sound : action.sounds) stop_voices_of(sound);
      continue;
    }
    // Both ends are included, hence size minus one; a play action has to list at least one sound.
    std::uniform_int_distribution<std::size_t> pick(0, action.sounds.size() - 1);
    const std::string& sound = action.sounds[pick(random_)];
    float pitch = action.pitch_low;
    // Equal ends, or a reversed range, use the low pitch and draw nothing from the generator.
    if (action.pitch_high > action.pitch_low) {
      pitch = std::uniform_real_distribution<float>(action.pitch_low, action.pitch_high)(random_);
    }
    start_voice(sound, pitch, object, playing);
  }
  return playing;
}

// Counts busy flags without asking OpenAL, so a voice that has ended is included until it is
// reclaimed.
std::size_t SoundEngine::playing_voices() const {
  return static_cast<std::size_t>(
      std::count_if(voices_.begin(), voices_.end(), [](const Voice& voice) { return voice.busy; }));
}

bool SoundEngine::sound_playing(const std::string& sound) const {
  return std::any_of(voices_.begin(), voices_.end(),
                     [&sound](const Voice& voice) { return voice.busy && voice.sound == sound; });
}

// ---- per frame ----

void SoundEngine::render() {
  record("render");
  // While suspended, no voice is reclaimed and the loopback device is not advanced, so everything
  // stays where it was.
  if (!make_current() || suspended_) return;
  for (auto& voice : voices_) {
    if (!voice.busy) continue;
    ALint state = AL_STOPPED;
    alGetSourcei(voice.source, AL_SOURCE_STATE, &state);
    if (state == AL_STOPPED) voice.busy = false;
  }
  apply_mix();
  // Mixed last, so that the samples use the gains just applied. A voice that ends during this mix
  // is reclaimed at the next render.
  if (loopback_ && options_.advance_loopback) advance_loopback();
}

void SoundEngine::advance_loopback() {
  const auto now = std::chrono::steady_clock::now();
  // The first render only notes the time, as there is no earlier one to measure from. wake_up
  // clears the flag to get the same fresh start.
  if (!rendered_before_) {
    rendered_before_ = true;
    last_render_ = now;
    return;
  }
  const double seconds = std::min(std::chrono::duration<double>(now - last_render_).count(), max_loopback_seconds);
  last_render_ = now;
  // At 22050 Hz, 16 ms gives 352 frames, while a stall of 3 seconds is cut to 0.25 and gives 5512.
  const auto frames = static_cast<std::size_t>(seconds * sample_rate_);
  if (frames == 0) return;
  scratch_.resize(frames * 2);
  // The samples are thrown away; mixing them is what moves the voices towards their end.
  alcRenderSamplesSOFT(device_, scratch_.data(), static_cast<ALCsizei>(frames));
}

std::vector<int16_t> SoundEngine::render_samples(std::size_t frames) {
  if (!loopback_ || !make_current() || frames == 0) return {};
  // Lets a caller that does not call render still hear the current parameters.
  apply_mix();
  std::vector<int16_t> samples(frames * 2);
  alcRenderSamplesSOFT(device_, samples.data(), static_cast<ALCsizei>(frames));
  return samples;
}

void SoundEngine::suspend() {
  record("suspend");
  if (!context_ || suspended_) return;
  if (can_pause_) alcDevicePauseSOFT(device_);
  suspended_ = true;
}

void SoundEngine::wake_up() {
  record("wake_up");
  if (!context_ || !suspended_) return;
  if (can_pause_) alcDeviceResumeSOFT(device_);
  suspended_ = false;
  // The time spent suspended is not mixed afterwards.
  rendered_before_ = false;
}

// ---- termination ----

void SoundEngine::release_voices() {
  for (auto& voice : voices_) {
    if (!voice.source) continue;
    alSourceStop(voice.source);
    // A buffer cannot be deleted while a source holds it, so detaching here lets release_buffers
    // succeed afterwards.
    alSourcei(voice.source, AL_BUFFER, 0);
    alDeleteSources(1, &voice.source);
    voice.source = 0;
    voice.busy = false;
  }
  voices_.clear();
}

void SoundEngine::release_buffers() {
  for (auto& [name, sound] : sounds_) {
    if (sound.buffer) alDeleteBuffers(1, &sound.buffer);
    // Zeroed so that a later pass, such as clear_banks after term_sound_engine, does not delete
    // the same buffer twice.
    sound.buffer = 0;
  }
}

void SoundEngine::term_music_engine() {
  if (!music_) return;
  record("term_music_engine");
  music_ = false;
  if (!make_current()) return;
  for (const auto& voice : voices_) {
    // Looping voices are not cut off: they play to the end of their sound and are then reclaimed.
    // With music_ off, acquire_voice may also take them over.
    if (voice.busy) alSourcei(voice.source, AL_LOOPING, AL_FALSE);
  }
}

void SoundEngine::term_sound_engine() {
  if (!context_) return;
  record("term_sound_engine");
  // The voices and buffers below are deleted in the current context, so it has to be this
  // engine's. Sources go first because they hold the buffers, then the context, and the device
  // last.
  make_current();
  release_voices();
  // The buffers belong to the context's device; the banks' definitions stay until
  // they are cleared.
  release_buffers();
  alcMakeContextCurrent(nullptr);
  alcDestroyContext(context_);
  context_ = nullptr;
  alcCloseDevice(device_);
  device_ = nullptr;
  loopback_ = false;
  can_pause_ = false;
  spatial_ = false;
  suspended_ = false;
  sample_rate_ = 0;
}

void SoundEngine::destroy_device() {
  if (device_id_ == invalid_device) return;
  record("destroy_device");
  device_id_ = invalid_device;
  // Gives up this engine's share of the file device; load_bank fails from here on.
  files_.reset();
}

void SoundEngine::destroy_stream_manager() {
  if (!stream_manager_) return;
  record("destroy_stream_manager");
  stream_manager_ = false;
}

void SoundEngine::clear_banks() {
  if (banks_.empty() && sounds_.empty()) return;
  record("clear_banks");
  // Without a context there is nothing to stop or delete, as term_sound_engine has already
  // released it. Otherwise sources let go of their buffers before those are deleted.
  if (make_current()) {
    for (auto& voice : voices_) {
      if (voice.busy) alSourceStop(voice.source);
      alSourcei(voice.source, AL_BUFFER, 0);
      voice.busy = false;
    }
    release_buffers();
  }
  banks_.clear();
  sounds_.clear();
  events_.clear();
  parameters_.clear();
  bindings_.clear();
}

void SoundEngine::term_memory() {
  if (!memory_) return;
  record("term_memory");
  memory_ = false;
  // Belongs after term_sound_engine: clearing the pool here drops the slots without deleting any
  // OpenAL source.
  voices_.clear();
  objects_.clear();
  object_names_.clear();
  listeners_.clear();
}

}  // namespace Corvale
