#pragma once

#include "core/engine.hpp"
#include "support/temp_home.hpp"
#include "utility/enums.hpp"
#include "utility/vector2d.hpp"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Corvale {
class GameObject;
class Scene;
}  // namespace Corvale

namespace Corvale::testing {

// The shipped game, played in this process on a copy of the shipped data and sounds,
// frame by frame through the engine's own playback: every input is an input-log
// record, queued by the playback as in `corvale LOG`, and every frame is a frame
// record played and paced by it (against a clock that the waits move on, so nothing
// sleeps). Headless: a window without a screen, and a renderer without a context
// that takes the queued textures one per frame as the real one loads them. What was
// played is kept as an input log that the real program plays back.
class ShippedGame {
 public:
  // Called after every played frame.
  using FrameCheck = std::function<void(ShippedGame&)>;

  ShippedGame();
  ~ShippedGame();
  ShippedGame(const ShippedGame&) = delete;
  ShippedGame& operator=(const ShippedGame&) = delete;

  void set_frame_check(FrameCheck check) { frame_check_ = std::move(check); }

  // One line of an input log: a frame record is played as a frame of its step, any
  // other record queued.
  void play_line(const std::string& line);

  // ---- input, reaching the game in the next frame ----
  void press(Button button);
  void release(Button button);
  // Moves the cursor to a world position (the window 1 high, y up, origin in the middle).
  void move(Vector2D at);

  // ---- time ----
  static constexpr float frame_step = 0.033f;
  // One frame record played; false once the playback has ended (a stop's delay ran out).
  bool frame(float step = frame_step);
  // Frames for that many recorded seconds; false when the playback ended meanwhile.
  bool play_for(float seconds);
  // Frames until the condition holds (checked before each), at most for the seconds.
  bool play_until(const std::function<bool()>& condition, float seconds);
  // Frames until the event has been delivered since the call, at most for the seconds.
  bool play_until_event(const std::string& event, float seconds);
  // Frames until the event has been delivered more often than `seen` times in all.
  bool play_until_more(const std::string& event, int seen, float seconds);

  // ---- what the player does, in frames ----
  void tap(Button button, int held_frames = 3);
  void click_at(Vector2D at);
  // Moves onto the button (its collider's middle as the cursor sees it) and clicks it;
  // false when the object is no button or is not where the cursor can reach it.
  bool click(const std::string& button);

  // ---- the running game ----
  Engine& engine() { return *engine_; }
  bool ended() const { return ended_; }
  uint64_t frames_played() const { return frames_; }
  float seconds_played() const { return seconds_; }
  bool scene_on(const std::string& scene) const;
  // The scenes switched on (with their ancestors), by name.
  std::vector<std::string> scenes_on() const;
  bool transition_running() const;
  std::shared_ptr<GameObject> object(const std::string& name) const;
  // Where the cursor hits the object: its collider's middle less its scene's camera
  // offset. Empty for an object without a transform or a collider.
  std::optional<Vector2D> place_of(const GameObject& object) const;
  // Delivered events, by name, since the start; a few frequent ones are left out.
  int delivered(const std::string& event) const;
  const std::vector<std::string>& events() const { return events_; }

  // ---- the recording ----
  const std::vector<std::string>& log() const { return log_; }
  void write_log(const std::filesystem::path& path) const;

 private:
  void play(const std::string& line);
  void listen_to_events();

  TempHome home_;
  std::shared_ptr<Engine> engine_;
  Engine::PlaybackProgress progress_;
  std::shared_ptr<int64_t> clock_ns_ = std::make_shared<int64_t>(1000000000);
  FrameCheck frame_check_;
  std::vector<std::string> log_;
  std::vector<std::string> events_;
  std::vector<std::shared_ptr<void>> listeners_;
  uint64_t frames_ = 0;
  float seconds_ = 0.0f;
  bool ended_ = false;
};

// The folder where this program keeps what it leaves for a look afterwards (failing
// logs): CORVALE_FLOW_OUT, or the program's own folder.
std::filesystem::path output_folder();

}  // namespace Corvale::testing
