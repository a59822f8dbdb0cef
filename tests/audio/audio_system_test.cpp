/*
 * Drives the audio system through start-up, parameters, sliders, events, focus changes and
 * shutdown, and checks it from three sides: the sound engine's call log, the persistent store and
 * the samples rendered on the loopback device. Most tests make a system, initialise it, deliver an
 * event or set a parameter, then render and measure. A parameter change needs an update() before
 * the sound engine and store are checked, while a delivered event posts at once. Table-driven
 * tests shut their system down after each case so the next one starts anew.
 */
#include "audio/audio_fixture.hpp"

#include "components/shake_component.hpp"
#include "components/slider_component.hpp"
#include "components/transform_component.hpp"
#include "core/persistent.hpp"
#include "platform/native_window.hpp"
#include "platform/sound_engine_flags.hpp"
#include "platform/window.hpp"
#include "platform/window_message.hpp"
#include "utility/log.hpp"

#include <gmock/gmock.h>

#include <cmath>
#include <limits>

namespace Corvale::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsSupersetOf;

// Half a second of the output at the loopback rate.
constexpr std::size_t half_second = 11025;

// OpenAL Soft dithers its 16-bit output, so silence comes out within a step or two of 0.
constexpr int silence = 2;

// Copies the call log, so a matcher can compare the whole sequence in order.
std::vector<std::string> calls_of(const SoundEngine& sound) { return {sound.calls().begin(), sound.calls().end()}; }

// The value of the last set_parameter call for the name; NaN when there was none.
float last_sent(const SoundEngine& sound, const std::string& name) {
  // The trailing space ends the name, so asking for "volume" cannot match a longer name that
  // begins with it.
  const std::string prefix = "set_parameter " + name + " ";
  for (auto it = sound.calls().rbegin(); it != sound.calls().rend(); ++it) {
    // Searching from position 0 only tests whether the call starts with the prefix; the rest of
    // the text is the value.
    if (it->rfind(prefix, 0) == 0) return std::stof(it->substr(prefix.size()));
  }
  return std::numeric_limits<float>::quiet_NaN();
}

TEST_F(AudioTest, StartsTheSoundEngineOnTheLoopbackDeviceInOrder) {
  auto audio = make_audio();
  audio->lang = "english";
  audio->initialize();

  EXPECT_TRUE(AudioSystem::initialized());
  EXPECT_FALSE(AudioSystem::suspended());
  EXPECT_TRUE(audio->sound_engine->on_loopback());
  // ElementsAre fails on an extra, absent or reordered call, so this fixes the full start-up
  // sequence. A new call during initialize() has to be added here at its place. Object 0 is the
  // listener and object 1 the speaker that events are posted on.
  EXPECT_THAT(calls_of(*audio->sound_engine),
              ElementsAre("init_memory", "create_stream_manager", "create_device", "init_sound_engine",
                          "init_music_engine", "init_spatial_audio", "set_language english", "load_bank test_bank",
                          "register_game_object 0 listener", "set_default_listeners 0",
                          "register_game_object 1 speaker", "set_position 1 0 0 0", "set_position 0 0 0 0"));
  EXPECT_EQ(count_logged("Initializing Audio"), 1);
  EXPECT_EQ(count_logged("Registering UI listeners"), 1);
}

// The start value: the sound engine's default, replaced by a usable stored figure.
TEST_F(AudioTest, ParametersStartFromTheBankDefaultOrTheStoredValue) {
  struct Case {
    const char* name;
    const char* store;  // persistent.json, or empty for none
    float fraction;
    float value;
  };
  const std::vector<Case> cases = {
      {"bank default of 80", "", 0.8f, 80.0f},
      {"stored 25", R"({"CVAS_volume":"25"})", 0.25f, 25.0f},
      {"damaged entry falls back to the bank default", R"({"CVAS_volume":"loud"})", 0.8f, 80.0f},
      {"NaN falls back to the bank default", R"({"CVAS_volume":"NaN"})", 0.8f, 80.0f},
      {"1e9 is kept within the range", R"({"CVAS_volume":"1e9"})", 1.0f, 100.0f},
      {"below the range", R"({"CVAS_volume":"-40"})", 0.0f, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A store is written for every case, because the update() below saves the parameter and the
    // previous case's value would otherwise carry over.
    store_file(*c.store ? c.store : "{}");
    auto audio = make_audio();
    audio->initialize();
    // The check comes before the lookups because operator[] would insert a missing parameter and
    // hide its absence.
    ASSERT_TRUE(audio->parameter_map.count("volume"));
    // The fraction is the value over a range of 0 to 100: a stored 25 gives 0.25, while 1e9 is
    // held at 100 and gives 1.
    EXPECT_FLOAT_EQ(audio->parameter_map["volume"].normalized, c.fraction);
    EXPECT_FLOAT_EQ(audio->parameter_map["volume"].value, c.value);
    audio->update(0.0f);
    // The fallback of -1 lies outside the range, so an entry that was never saved cannot pass for
    // a value.
    EXPECT_FLOAT_EQ(Persistent::get<float>("CVAS_volume", -1.0f), c.value);
    audio->shutdown();
  }
}

// With no default to read from the bank, the parameter stays at 0.5. The sound engine answers
// not_found in both directions and must leave the caller's variable as it was, which the 7 shows.
TEST_F(AudioTest, AParameterTheSoundEngineDoesNotKnowKeepsItsOwnStart) {
  auto audio = make_audio({"test_bank"}, {}, {"unknown_to_the_bank"});
  audio->initialize();
  EXPECT_FLOAT_EQ(audio->parameter_map["unknown_to_the_bank"].normalized, 0.5f);
  float untouched = 7.0f;
  EXPECT_EQ(audio->sound_engine->get_parameter("unknown_to_the_bank", untouched), SoundResult::not_found);
  EXPECT_FLOAT_EQ(untouched, 7.0f);
  EXPECT_EQ(audio->sound_engine->set_parameter("unknown_to_the_bank", 3.0f), SoundResult::not_found);
}

// A fraction is limited to 0 to 1 and scaled by 100 on its way out: 0.3 sends 30, 1e9 sends 100
// and -2 sends 0. NaN and infinity are refused rather than limited, so the bank default of 80
// stays and is what the update sends.
TEST_F(AudioTest, SetParameterReachesTheSoundEngineAndTheStoreAtTheNextUpdate) {
  struct Case {
    const char* name;
    float fraction;
    float sent;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float infinity = std::numeric_limits<float>::infinity();
  const std::vector<Case> cases = {
      {"0.3 sends 30", 0.3f, 30.0f},
      {"NaN is refused", nan, 80.0f},
      {"infinity is refused", infinity, 80.0f},
      {"1e9 is kept within the range", 1e9f, 100.0f},
      {"below 0", -2.0f, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    store_file("{}");
    auto audio = make_audio();
    audio->initialize();
    // Drops the calls made at start-up, so last_sent() can find only what follows; with no call it
    // returns NaN, which fails the comparison.
    audio->sound_engine->clear_calls();
    audio->set_parameter("volume", c.fraction);
    audio->update(0.0f);
    EXPECT_NEAR(last_sent(*audio->sound_engine, "volume"), c.sent, 1e-4);
    EXPECT_FLOAT_EQ(Persistent::get<float>("CVAS_volume", -1.0f), c.sent);
    float in_engine = -1.0f;
    EXPECT_EQ(audio->sound_engine->get_parameter("volume", in_engine), SoundResult::success);
    EXPECT_FLOAT_EQ(in_engine, c.sent);
    audio->shutdown();
  }
}

TEST_F(AudioTest, AnUnknownParameterIsAnErrorAndChangesNothing) {
  auto audio = make_audio();
  audio->initialize();
  audio->set_parameter("nothing_like_it", 0.2f);
  EXPECT_EQ(count_logged("Audio parameter nothing_like_it does not exist."), 1);
  // count() looks without inserting, where operator[] would create the very entry this rules out.
  EXPECT_EQ(audio->parameter_map.count("nothing_like_it"), 0u);
}

// A name listed twice is subscribed twice, so one on_beep posts two events on the speaker, object
// 1. An empty parameter name makes no map entry, which leaves volume alone in the map.
TEST_F(AudioTest, EveryListedEventPostsAndEmptyNamesAreSkipped) {
  auto audio = make_audio({"test_bank"}, {"on_beep", "", "on_beep", "on_hum"}, {"", "volume"});
  audio->initialize();
  EXPECT_THAT(audio->parameter_map, ::testing::SizeIs(1));
  EXPECT_EQ(audio->parameter_map.count("volume"), 1u);

  audio->sound_engine->clear_calls();
  deliver("on_beep");
  EXPECT_EQ(count_calls(*audio->sound_engine, "post_event on_beep 1"), 2);
  deliver("on_hum");
  EXPECT_EQ(count_calls(*audio->sound_engine, "post_event on_hum 1"), 1);
  deliver("on_not_listed");
  EXPECT_EQ(count_calls(*audio->sound_engine, "post_event on_not_listed 1"), 0);
}

// Values flow both ways: start-up writes the parameter's fraction into the x value of the slider
// whose axis names it, and a later on_slider reads that value back from its sender. A slider with
// an unknown axis is left untouched.
TEST_F(AudioTest, SlidersTakeTheStartValueAndSetTheirParameter) {
  store_file(R"({"CVAS_volume":"25"})");
  auto knob = make_object("master_slider");
  auto slider = std::make_shared<SliderComponent>();
  slider->axis = "volume";
  slider->value = {0.5f, 0.5f};
  slider->range = {0.3f, 0.0f};
  slider->origin = {1.0f, 2.0f};
  slider->origin_set = true;
  knob->add_component(slider);
  auto knob_transform = std::make_shared<TransformComponent>();
  knob_transform->position = {1.0f, 2.0f};
  knob->add_component(knob_transform);
  auto stray = make_object("stray_slider");
  auto stray_slider = std::make_shared<SliderComponent>();
  stray_slider->axis = "no_such_parameter";
  stray_slider->value = {0.9f, 0.0f};
  stray->add_component(stray_slider);

  auto audio = make_audio();
  audio->initialize();
  EXPECT_FLOAT_EQ(slider->value.x, 0.25f);
  EXPECT_FLOAT_EQ(slider->value.y, 0.5f);
  // The knob stands where the value puts it, so the first drag starts from there.
  EXPECT_FLOAT_EQ(knob_transform->position.x, 0.85f);
  EXPECT_FLOAT_EQ(knob_transform->position.y, 2.0f);
  EXPECT_FLOAT_EQ(stray_slider->value.x, 0.9f);

  slider->value.x = 0.6f;
  deliver("on_slider", knob);
  EXPECT_FLOAT_EQ(audio->parameter_map["volume"].normalized, 0.6f);

  const auto before = audio->parameter_map;
  // From here the log holds only what the next two deliveries write: neither an unknown axis nor
  // an absent sender may change a parameter or raise the unknown-parameter error.
  log_.clear();
  deliver("on_slider", stray);
  deliver("on_slider", nullptr);
  EXPECT_EQ(audio->parameter_map.size(), before.size());
  EXPECT_FLOAT_EQ(audio->parameter_map["volume"].normalized, 0.6f);
  EXPECT_EQ(count_logged("does not exist"), 0);
}

// Each update looks for rumble_intensity whether or not it was listed, so three updates without it
// log three errors. When it is listed, the shake's trauma of 0.4 becomes the fraction and reaches
// the sound engine as 40.
TEST_F(AudioTest, TheGardenShakeDrivesTheRumbleAndItsAbsenceIsLoggedEveryUpdate) {
  auto garden = make_scene("level_garden");
  auto shake = std::make_shared<ShakeComponent>();
  shake->trauma = 0.4f;
  garden->add_component(shake);

  auto without = make_audio({"test_bank"}, {}, {"volume"});
  without->initialize();
  for (int i = 0; i < 3; ++i) without->update(0.0f);
  EXPECT_EQ(count_logged("Audio parameter rumble_intensity does not exist."), 3);
  without->shutdown();

  auto with = make_audio({"test_bank"}, {}, {"volume", "rumble_intensity"});
  with->initialize();
  with->update(0.0f);
  EXPECT_FLOAT_EQ(with->parameter_map["rumble_intensity"].normalized, 0.4f);
  float sent = 0.0f;
  with->sound_engine->get_parameter("rumble_intensity", sent);
  EXPECT_FLOAT_EQ(sent, 40.0f);
}

TEST_F(AudioTest, APostedEventIsHeardUnlessItsBusIsTurnedDown) {
  struct Case {
    const char* name;
    const char* parameter;
    float fraction;
    bool heard;
  };
  const std::vector<Case> cases = {
      {"full effects bus", "effects", 1.0f, true},
      {"effects bus at 0", "effects", 0.0f, false},
      {"master bus at 0", "volume", 0.0f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    store_file("{}");
    auto audio = make_audio();
    audio->initialize();
    audio->set_parameter(c.parameter, c.fraction);
    // The new level is passed on here, before the event, so the tone is mixed at that level from
    // its first sample.
    audio->update(0.0f);
    EXPECT_LE(peak(audio->sound_engine->render_samples(half_second)), silence) << "silent before the event";
    deliver("on_beep");
    // A quarter second is rendered, well inside the half-second tone, so the peak is not taken
    // from its tail.
    const int loudest = peak(audio->sound_engine->render_samples(half_second / 2));
    if (c.heard) {
      // A 0.5 sine at the master's 0.8 comes out near a third of full scale.
      EXPECT_GT(loudest, 4000);
    } else {
      EXPECT_LE(loudest, silence);
    }
    audio->shutdown();
  }
}

// Rising zero crossings of the left channel per second: the tone's frequency.
float frequency_of(const std::vector<int16_t>& stereo, int rate) {
  int crossings = 0;
  // Samples alternate left and right, so steps of two stay on the left channel and i - 2 is its
  // previous sample. A quarter second of 5512 frames holding 110 crossings gives 110 * 22050 /
  // 5512, about 440 Hz. One crossing more or less shifts that by about 4 Hz, so expected ranges
  // need some slack.
  for (std::size_t i = 2; i < stereo.size(); i += 2) {
    if (stereo[i - 2] < 0 && stereo[i] >= 0) ++crossings;
  }
  return static_cast<float>(crossings) * static_cast<float>(rate) / static_cast<float>(stereo.size() / 2);
}

TEST_F(AudioTest, AnEventPlaysAtAPitchFromItsRange) {
  struct Case {
    const char* event;
    float low;
    float high;
  };
  // The limits for on_beep leave 10 Hz either side of the 440 Hz tone, room for the crossing
  // count's error. Those for on_beep_high are wide because its pitch may fall anywhere in a range.
  for (const Case& c : std::vector<Case>{{"on_beep", 430.0f, 450.0f}, {"on_beep_high", 640.0f, 900.0f}}) {
    SCOPED_TRACE(c.event);
    auto audio = make_audio({"test_bank"}, {c.event});
    audio->initialize();
    deliver(c.event);
    SoundEngine& sound = *audio->sound_engine;
    const float heard = frequency_of(sound.render_samples(half_second / 2), sound.sample_rate());
    EXPECT_GE(heard, c.low);
    EXPECT_LE(heard, c.high);
    audio->shutdown();
  }
}

TEST_F(AudioTest, RenderReclaimsFinishedVoicesAndLoopsPlayUntilStopped) {
  auto audio = make_audio();
  audio->initialize();
  SoundEngine& sound = *audio->sound_engine;
  deliver("on_beep");
  deliver("on_hum");
  deliver("on_hum");  // restarts: still one hum
  audio->render();
  EXPECT_EQ(sound.playing_voices(), 2u);

  // One and a half seconds outlast the half-second tone and cover the quarter-second hum several
  // times. The finished voice is given up in the render() that follows.
  sound.render_samples(3 * half_second);
  audio->render();
  EXPECT_EQ(sound.playing_voices(), 1u) << "the tone ended, the hum loops";
  EXPECT_GT(peak(sound.render_samples(half_second)), 4000);

  deliver("on_hush");
  audio->render();
  EXPECT_EQ(sound.playing_voices(), 0u);
  sound.render_samples(half_second / 10);  // what was already mixed ahead drains
  EXPECT_LE(peak(sound.render_samples(half_second)), silence);
}

TEST_F(AudioTest, TheVoicePoolIsBounded) {
  // The limit is set before the system is made, and the fixture's destructor restores the default
  // options, so it does not reach other tests.
  SoundEngine::default_options().voice_limit = 3;
  auto audio = make_audio();
  audio->initialize();
  for (int i = 0; i < 10; ++i) deliver("on_beep");
  // Seven of the ten beeps find the pool full, yet the count stays at three and sound still comes
  // out.
  EXPECT_EQ(audio->sound_engine->playing_voices(), 3u);
  EXPECT_GT(peak(audio->sound_engine->render_samples(half_second / 2)), 4000);
}

// A window that is never on a screen: only the focus messages matter here.
class OffscreenWindow : public NativeWindow {
 public:
  void show() override {}
  void hide() override {}
  void iconify() override {}
  void maximize() override {}
  void restore() override {}
  void set_decorated(bool) override {}
  bool decorated() const override { return true; }
  void set_position(int, int) override {}
  void set_size(int, int) override {}
  // A fixed 800 by 600 gives code that asks for a size a plausible, non-zero answer.
  WindowRect rect() const override { return {0, 0, 800, 600}; }
  void client_size(int& width, int& height) const override { width = 800, height = 600; }
  void screen_size(int& width, int& height) const override { width = 800, height = 600; }
  void set_title(const std::string&) override {}
  void set_cursor_visible(bool) override {}
  void swap_buffers() override {}
  void make_current() override {}
  bool should_close() const override { return false; }
  void poll_events() override {}
  void init_imgui_backend() override {}
};

TEST_F(AudioTest, FocusLostAndRegainedTwiceSuspendsAndWakesOnceEach) {
  // The window is a process-wide instance, so any earlier one goes first and this test's goes at
  // the end.
  Window::destroy_instance();
  auto window = Window::get().lock();
  window->hooks = {};
  window->set_native_factory([](std::optional<WindowRect>, WindowMessageQueue&) {
    return std::make_unique<OffscreenWindow>();
  });
  window->create_context(EngineMode::play);
  PlatformWindow& platform = *window->platform;
  // Posts the whole batch before pumping once, so repeated or opposite changes are handled back to
  // back within a single pump.
  auto focus = [&platform](std::vector<bool> changes) {
    for (bool gained : changes) platform.messages.post(WindowMessage::focus_change(gained));
    platform.pump();
  };

  auto audio = make_audio();
  SoundEngine& sound = *audio->sound_engine;
  focus({false, true});
  EXPECT_EQ(count_calls(sound, "suspend"), 0) << "nothing to suspend before the start-up";

  audio->initialize();
  // Two losses in a row make one suspend, and the two gains further down make one wake-up: a
  // repeat of the current state does nothing.
  focus({false, false});
  EXPECT_TRUE(sound.suspended());
  EXPECT_TRUE(AudioSystem::suspended());
  // Suspended, the sound engine does not take in the frame's work.
  deliver("on_hum");
  audio->render();
  focus({true, true});
  EXPECT_FALSE(sound.suspended());
  EXPECT_FALSE(AudioSystem::suspended());
  EXPECT_EQ(count_calls(sound, "suspend"), 1);
  EXPECT_EQ(count_calls(sound, "wake_up"), 1);
  // A loss and a gain in the same pump do not cancel out; both calls are made, bringing each count
  // to two.
  focus({false, true});
  EXPECT_EQ(count_calls(sound, "suspend"), 2);
  EXPECT_EQ(count_calls(sound, "wake_up"), 2);
  EXPECT_GT(peak(sound.render_samples(half_second)), 4000) << "the hum goes on after the wake-up";

  audio->shutdown();
  focus({false});
  EXPECT_EQ(count_calls(sound, "suspend"), 2) << "nothing to suspend after the shutdown";
  // The local pointer is let go first, since it would keep the window alive past
  // destroy_instance().
  window.reset();
  Window::destroy_instance();
}

TEST_F(AudioTest, ShutdownTerminatesInOrderAndOnlyWhatStarted) {
  auto never_started = make_audio();
  never_started->shutdown();
  // A system that was never initialised still unregisters its speaker, but makes none of the
  // terminating calls.
  EXPECT_THAT(calls_of(*never_started->sound_engine), ElementsAre("unregister_game_object 1"));
  EXPECT_FALSE(AudioSystem::initialized());

  auto audio = make_audio();
  audio->initialize();
  deliver("on_hum");
  audio->sound_engine->clear_calls();
  audio->shutdown();
  // The parts end in the reverse of their start-up order, music engine first and memory last, with
  // the banks cleared while the memory is still up.
  EXPECT_THAT(calls_of(*audio->sound_engine),
              ElementsAre("unregister_game_object 1", "term_music_engine", "term_sound_engine", "destroy_device",
                          "destroy_stream_manager", "clear_banks", "term_memory"));
  EXPECT_FALSE(AudioSystem::initialized());
  EXPECT_FALSE(AudioSystem::suspended());
  EXPECT_FALSE(audio->sound_engine->running());

  // Events after the end reach a sound engine that plays nothing.
  deliver("on_beep");
  EXPECT_EQ(audio->sound_engine->playing_voices(), 0u);
  // A second shutdown has to be harmless; reaching the end of the test is the check.
  audio->shutdown();
}

TEST_F(AudioTest, WithoutAnEngineOnlyTheGameObjectsAreRegistered) {
  // Both pointers are dropped before the instance is destroyed, as they would keep the engine
  // alive. The system is then built directly, because make_audio() needs the engine's registry.
  events_.reset();
  engine_.reset();
  Engine::destroy_instance();
  auto audio = std::make_shared<AudioSystem>();
  audio->parameters = {"volume"};
  audio->initialize();
  EXPECT_THAT(calls_of(*audio->sound_engine),
              ElementsAre("register_game_object 0 listener", "set_default_listeners 0",
                          "register_game_object 1 speaker", "set_position 1 0 0 0", "set_position 0 0 0 0"));
  EXPECT_FALSE(AudioSystem::initialized());
  // The listed volume gets no entry, as parameters are not set up without an engine.
  EXPECT_TRUE(audio->parameter_map.empty());
}

// A start-up failure is logged at critical level, with the bank's name, on the way
// to the fatal path (here raising instead of ending the process).
TEST_F(AudioTest, ABankThatDoesNotLoadIsFatalAndLogged) {
  struct Case {
    const char* bank;
    const char* reason;
  };
  const std::vector<Case> cases = {
      {"no_such_bank", "Sound bank no_such_bank is not in any sound folder"},
      // The bank's path, the byte where the text breaks off and the parser's reason.
      {"broken_bank",
       "/broken_bank.json) does not load: it is damaged: Missing a comma or '}' after an object member. (at "
       "byte 65)"},
      {"missing_sound_bank", "/missing_sound_bank.json): sound ghost (not_there.wav)"},
  };
  // Throwing leaves initialize() at the point of failure, so the test can go on to read the log.
  set_critical_error_handler([] { throw CriticalError(); });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bank);
    log_.clear();
    // The good bank comes first, so the failure happens with one bank already loaded.
    auto audio = make_audio({"test_bank", c.bank});
    EXPECT_THROW(audio->initialize(), CriticalError);
    EXPECT_EQ(count_logged(c.reason), 1);
    EXPECT_EQ(count_logged(std::string("critical") + "] <audio> Sound engine start-up failed: sound bank " + c.bank +
                           " did not load"),
              1)
        << log_.text();
    // Ends whatever the broken start-up had begun, so the next case does not meet it.
    audio->shutdown();
  }
  // The handler is not tied to this test's engine, so it is taken out again before other tests
  // run.
  set_critical_error_handler(nullptr);
}

}  // namespace
}  // namespace Corvale::testing
