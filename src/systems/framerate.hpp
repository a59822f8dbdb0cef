#pragma once

#include "core/ecs/component.hpp"
#include "core/ecs/system.hpp"
#include "core/ecs/type.hpp"
#include "core/reflection/duration.hpp"
#include "core/reflection/schema.hpp"

#include <cstdint>
#include <memory>
#include <string>

namespace Corvale {

// Counts the engine's updates and once per measuring period works out the frame rate:
// always into the text counter "fps", and while switched on (the "fps_toggle" button,
// in debug mode only) into the window title with the cursor position.
class Framerate : public Type<System, Framerate> {
 public:
  static constexpr const char* type_key_text = "framerate";
  static const Schema schema;

  Framerate();

  void on_extract(const json::Value& value) override;
  void initialize() override;
  void update(float step) override;
  void render() override {}
  void shutdown() override {}

  // The rate and the cursor position as the title shows them.
  static std::string rate_text(float rate, float x, float y);

  std::string text;
  bool show = false;
  std::shared_ptr<Component> button;
  // Steady-clock nanoseconds when the current period began.
  int64_t last_time = 0;
  float elapsed = 0.0f;
  // Engine step time per period; the data normally give it.
  Seconds refresh_seconds{1.0f};
  std::string base_title;
  uint32_t frame_count = 0;

 private:
  void start_period();
};

}  // namespace Corvale
