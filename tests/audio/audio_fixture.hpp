#pragma once

#include "core/ecs/game_object.hpp"
#include "core/ecs/scene.hpp"
#include "core/engine.hpp"
#include "core/event_system.hpp"
#include "platform/sound_engine.hpp"
#include "support/temp_home.hpp"
#include "systems/audio_system.hpp"
#include "utility/log_capture.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace Corvale::testing {

// A fresh engine per test with every engine type registered and its event system
// made, in a temporary home, and a sound folder beside the test program holding the
// fixture banks and two short WAVs written here: "tone.wav" (half a second of a 440 Hz
// sine) and "hum_loop.wav" (a quarter second of 220 Hz). The sound engine runs on the
// loopback device and mixes only what a test renders.
class AudioTest : public ::testing::Test {
 protected:
  AudioTest();
  ~AudioTest() override;

  // An audio system on the sound folder; not initialised.
  std::shared_ptr<AudioSystem> make_audio(std::vector<std::string> banks = {"test_bank"},
                                          std::vector<std::string> events = {"on_beep", "on_hum", "on_hush"},
                                          std::vector<std::string> parameters = {"volume", "effects"});
  std::shared_ptr<GameObject> make_object(const std::string& name);
  std::shared_ptr<Scene> make_scene(const std::string& name);
  // Replaces the persistent store on disk with this text and reads it again.
  void store_file(const std::string& text);
  // Triggers the event and delivers it.
  void deliver(const std::string& name, std::shared_ptr<Object> sender = nullptr);

  int count_calls(const SoundEngine& sound, const std::string& call) const;
  int count_logged(const std::string& text) const;
  // The loudest sample of a stretch of stereo samples.
  static int peak(const std::vector<int16_t>& samples);

  static void write_sine(const std::filesystem::path& path, float frequency, float seconds, float amplitude);

  TempHome home_;
  LogCapture log_;
  std::shared_ptr<Engine> engine_;
  std::shared_ptr<EventSystem> events_;
  // Beside the test program: the folder the audio system's "basepath" names.
  std::string sound_folder_name_;
  std::filesystem::path sound_folder_;
  SoundEngine::Options saved_options_;
};

}  // namespace Corvale::testing
