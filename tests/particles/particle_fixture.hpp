#pragma once

#include "components/shake_component.hpp"
#include "components/transform_component.hpp"
#include "core/ecs/game_object.hpp"
#include "core/ecs/scene.hpp"
#include "core/engine.hpp"
#include "core/event_system.hpp"
#include "core/graphics/graphics.hpp"
#include "support/temp_home.hpp"
#include "systems/particle_system.hpp"
#include "utility/log_capture.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Corvale::testing {

// The payloads of the garden layer, as the hooks see them.
struct SeedPayload : EventData {
  explicit SeedPayload(std::string type) : plant_type(std::move(type)) {}
  std::string plant_type;
};
struct PumpyPayload : EventData {
  explicit PumpyPayload(Vector2D where) : position(where) {}
  Vector2D position;
};

// The waves' random numbers, computed independently of the program: the 15-bit linear
// congruential rule and the three draws, in 32-bit floats.
class Draws {
 public:
  explicit Draws(uint32_t seed) : state_(seed) {}
  // The seed of a wave made at `now` with rand_reset.
  static uint32_t seed_at(float now) { return static_cast<uint32_t>(static_cast<int64_t>(now * 1000.0f)); }
  static Draws at(float now) { return Draws(seed_at(now)); }
  // A seed whose first draw is r (the multiplier is odd, so it has an inverse).
  static uint32_t seed_for_first_draw(int32_t r);

  int32_t r() {
    state_ = state_ * 214013u + 2531011u;
    return static_cast<int32_t>((state_ >> 16) & 0x7fffu);
  }
  float unit() { return static_cast<float>(r()) / 32767.0f; }
  float uniform(float a, float b) { return static_cast<float>(r()) * (b - a) / 32767.0f + a; }
  float normal(float a, float b) {
    float sum = unit();
    sum += unit();
    sum += unit();
    return (b - a) * (sum / 3.0f) + a;
  }
  float diamond(float a, float b) { return (0.5f - std::fabs(unit() - 0.5f)) * 2.0f * (b - a) + a; }

 private:
  uint32_t state_;
};

// A fresh engine per test with the engine, system and component types registered, an
// event system, a particle system named "particle", a renderer without a context (its
// clouds work, nothing is drawn), the renderer's hooks and the game hooks that the
// garden layer would install (seed and pumpkin payloads, plant mythicality by name).
class ParticleTest : public ::testing::Test {
 protected:
  ParticleTest();
  ~ParticleTest() override;

  std::shared_ptr<GameObject> object_at(const std::string& name, Vector2D position);
  std::shared_ptr<Scene> scene(const std::string& name, int32_t layer, bool shake = false);
  // The particles of the named cloud (none when it does not exist).
  std::vector<Particle> particles(const std::string& cloud) const;
  std::size_t count(const std::string& cloud) const { return particles(cloud).size(); }
  bool has_cloud(const std::string& name) const { return graphics_->clouds.count(name) != 0; }
  // Reads the particle system's members from a "data" object.
  void read(const std::string& data, const std::shared_ptr<ParticleSystem>& system = nullptr);
  // A system file's "data" written by the builder: all members, or those that differ.
  std::string data_of(const std::shared_ptr<ParticleSystem>& system,
                      const std::shared_ptr<ParticleSystem>& reference = nullptr) const;
  // One member of a "data" text, compact; empty when it is missing.
  static std::string member_of(const std::string& data, const std::string& key);
  // Records the senders of every delivered event of the name.
  void watch(const std::string& name);
  // Delivers what the event system holds.
  void deliver() { events_->update(0.0f); }
  // Counts the engine's timers down by the step, as the engine's update does; expired
  // ones are removed and run.
  void run_timers(float step);
  int count_logged(const std::string& text) const;
  Wave wave(const std::string& emitter, uint32_t size, const std::string& cloud, bool rand_reset = true) const {
    Wave made;
    made.size = size;
    made.emitter = emitter;
    made.cloud = cloud;
    made.rand_reset = rand_reset;
    return made;
  }

  TempHome home_;
  LogCapture log_;
  std::shared_ptr<Engine> engine_;
  std::shared_ptr<Graphics> graphics_;
  std::shared_ptr<EventSystem> events_;
  std::shared_ptr<ParticleSystem> system_;
  // Plant mythicality by the sender's name, read through the game hook.
  std::map<std::string, float> mythicality_;
  // Delivered events by name: the sender's name ("" without one) and the payload.
  std::map<std::string, std::vector<std::pair<std::string, std::shared_ptr<EventData>>>> seen_;

 private:
  std::vector<EventSystem::Handle> watches_;
};

}  // namespace Corvale::testing
