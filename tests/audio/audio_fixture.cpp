/*
 * Gives each audio test its own engine, home folder and sound folder, with helpers to make an
 * audio system, send it events and measure what it logged, called or played. The constructor
 * clears the shared sound flags and switches the default options to loopback before any audio
 * system is made; the destructor puts both back. Tests then usually go from store_file() to
 * make_audio() and initialize(), and use deliver() to trigger events and the counting helpers to
 * check the results.
 */
#include "audio/audio_fixture.hpp"

#include "components/component_types.hpp"
#include "core/ecs/registry_base.hpp"
#include "core/engine_types.hpp"
#include "core/persistent.hpp"
#include "platform/sound_engine_flags.hpp"
#include "systems/system_types.hpp"
#include "utility/filesystem.hpp"

#include <sndfile.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <fstream>

namespace Corvale::testing {

namespace {

// These flags and hooks are process-wide, so they are cleared on both sides of a test; a hook left
// set would outlive the engine it was set for.
void reset_sound_flags() {
  sound_engine_ready = false;
  sound_engine_suspended = false;
  sound_engine_suspend = nullptr;
  sound_engine_wakeup = nullptr;
}

}  // namespace

AudioTest::AudioTest() {
  Engine::destroy_instance();
  Persistent::reset_instance();
  reset_sound_flags();
  std::filesystem::create_directories(home_.save_folder());
  saved_options_ = SoundEngine::default_options();
  SoundEngine::default_options().force_loopback = true;
  SoundEngine::default_options().advance_loopback = false;

  engine_ = Engine::get().lock();
  register_engine_types("engine");
  register_system_types("engine");
  register_component_types("engine");
  events_ = Engine::create<EventSystem>().lock();

  // The process id keeps test programs running at the same time out of each other's folder.
  sound_folder_name_ = "audio_test_sounds_" + std::to_string(::getpid());
  sound_folder_ = filesystem::resolve(PathRoot::exe, sound_folder_name_);
  // Leftovers must go first: copy_file() throws when its target already exists.
  std::filesystem::remove_all(sound_folder_);
  std::filesystem::create_directories(sound_folder_);
  const std::filesystem::path fixtures = std::filesystem::path(CORVALE_FIXTURES_DIR) / "audio";
  for (const auto& entry : std::filesystem::directory_iterator(fixtures)) {
    std::filesystem::copy_file(entry.path(), sound_folder_ / entry.path().filename());
  }
  write_sine(sound_folder_ / "tone.wav", 440.0f, 0.5f, 0.5f);
  // 220 Hz over a quarter second is 55 whole cycles, so the end of the loop meets its start almost
  // without a click.
  write_sine(sound_folder_ / "hum_loop.wav", 220.0f, 0.25f, 0.5f);
}

AudioTest::~AudioTest() {
  events_.reset();
  engine_.reset();
  Engine::destroy_instance();
  Persistent::reset_instance();
  reset_sound_flags();
  SoundEngine::default_options() = saved_options_;
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(sound_folder_, ignored);
}

void AudioTest::write_sine(const std::filesystem::path& path, float frequency, float seconds, float amplitude) {
  constexpr int rate = 22050;
  SF_INFO info{};
  info.samplerate = rate;
  info.channels = 1;
  info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
  ASSERT_NE(file, nullptr) << sf_strerror(nullptr);
  // The sample count is cut to a whole number: 22050 * 0.25 = 5512.5 gives 5512.
  std::vector<float> samples(static_cast<std::size_t>(rate * seconds));
  for (std::size_t i = 0; i < samples.size(); ++i) {
    samples[i] = amplitude * std::sin(2.0f * 3.14159265f * frequency * static_cast<float>(i) / rate);
  }
  sf_writef_float(file, samples.data(), static_cast<sf_count_t>(samples.size()));
  sf_close(file);
}

std::shared_ptr<AudioSystem> AudioTest::make_audio(std::vector<std::string> banks, std::vector<std::string> events,
                                                   std::vector<std::string> parameters) {
  // One audio system at a time, found under its type key as the game finds it.
  engine_->registries.at("system")->remove(AudioSystem::type_key);
  auto audio = Engine::create<AudioSystem>().lock();
  EXPECT_TRUE(audio);
  // EXPECT_TRUE records a failure but does not stop, so the null pointer is handed back before it
  // is dereferenced.
  if (!audio) return audio;
  audio->basepath = sound_folder_name_;
  audio->banks = std::move(banks);
  audio->events = std::move(events);
  audio->parameters = std::move(parameters);
  return audio;
}

std::shared_ptr<GameObject> AudioTest::make_object(const std::string& name) {
  return Engine::create<GameObject>(name).lock();
}

std::shared_ptr<Scene> AudioTest::make_scene(const std::string& name) { return Engine::create<Scene>(name).lock(); }

void AudioTest::store_file(const std::string& text) {
  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // store is reset.
  std::ofstream(home_.save_folder() / "persistent.json", std::ios::binary) << text;
  Persistent::reset_instance();
}

void AudioTest::deliver(const std::string& name, std::shared_ptr<Object> sender) {
  events_->trigger(name, Event(std::move(sender), nullptr));
  events_->update(0.0f);
}

int AudioTest::count_calls(const SoundEngine& sound, const std::string& call) const {
  return static_cast<int>(std::count(sound.calls().begin(), sound.calls().end(), call));
}

// Counts matching lines, not matches: a line holding the text twice adds one.
int AudioTest::count_logged(const std::string& text) const {
  int count = 0;
  for (const auto& line : log_.lines()) {
    if (line.find(text) != std::string::npos) ++count;
  }
  return count;
}

int AudioTest::peak(const std::vector<int16_t>& samples) {
  int loudest = 0;
  // Widening to int first lets -32768 become 32768, which int16_t cannot hold. An empty stretch
  // gives 0.
  for (int16_t sample : samples) loudest = std::max(loudest, std::abs(static_cast<int>(sample)));
  return loudest;
}

}  // namespace Corvale::testing
