/*
 * Counts updates until the engine's step time fills a measuring period, then divides the count by
 * clock time and hands the rate to the text counter and the window title. The start-up sets the
 * first period and keeps the title that later writes build on, so it has to run before the
 * updates. Each finished period starts the next.
 */
#include "systems/framerate.hpp"

#include "components/button_component.hpp"
#include "components/transform_component.hpp"
#include "core/ecs/game_object.hpp"
#include "core/ecs/object_handle.hpp"
#include "core/engine.hpp"
#include "core/engine_flags.hpp"
#include "core/reflection/binding.hpp"
#include "platform/window.hpp"
#include "systems/input/input_system.hpp"
#include "systems/text_system.hpp"

#include <fmt/format.h>

#include <chrono>

namespace Corvale {

const Schema Framerate::schema{3, {
    bind<&Framerate::button>("button"),
    bind<&Framerate::refresh_seconds>("refresh_seconds"),
}};

namespace {

int64_t now_ns() {
  if (auto engine = Engine::existing().lock()) return engine->now();
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// The cursor's place goes into the title every update: a handle, not a name look-up.
std::shared_ptr<GameObject> cursor_object() {
  static TypedHandle<GameObject> handle("entity", "cursor");
  return handle.get();
}

}  // namespace

Framerate::Framerate() = default;

std::string Framerate::rate_text(float rate, float x, float y) {
  // The rate is padded to eight characters: 60, 0.5 and -0.25 give "   60.00 [0.500,-0.250]".
  return fmt::format("{:8.2f} [{:.3f},{:.3f}]", rate, x, y);
}

void Framerate::on_extract(const json::Value& value) {
  if (Engine::existing().expired() || !value.IsObject()) return;
  // The entry's button is made once more, as the data loading always did; only the
  // one made while the member was read is used.
  if (const json::Value* entry = json::find(value, "button")) Engine::create_from_json(*entry);
}

void Framerate::initialize() {
  auto toggle = std::dynamic_pointer_cast<ButtonComponent>(button);
  auto input = Engine::get_system<InputSystem>().lock();
  if (!Engine::existing().expired() && toggle && toggle->purpose == "fps_toggle" && input) {
    handles.push_back(input->listen_to_button_state(toggle->button, ButtonState::PRESSED, [](const Event&) {
      if (!debug_mode_on()) return;
      if (auto self = Engine::get_system<Framerate>().lock()) self->show = !self->show;
    }));
  }
  start_period();
  if (auto window = Window::existing().lock()) {
    // Later titles are built from this copy, so the FPS suffix never piles up; without an open
    // window it stays empty.
    base_title = window->platform && window->platform->is_open() ? window->title() : std::string();
  }
}

void Framerate::start_period() {
  // Whatever step time ran past the period's end is dropped, not carried over.
  last_time = now_ns();
  elapsed = 0.0f;
  frame_count = 0;
}

void Framerate::update(float) {
  Vector2D cursor;
  auto engine = Engine::existing().lock();
  if (engine) {
    if (auto object = cursor_object()) {
      if (auto transform = object->get_component<TransformComponent>()) cursor = transform->position;
    }
  }
  ++frame_count;
  if (engine) elapsed += engine->last_step;
  // Step time decides when a period ends; reaching the limit exactly is enough.
  if (refresh_seconds.count() > elapsed) return;

  const int64_t now = now_ns();
  // The rate uses clock time, not step time: 30 frames in 500,000,000 ns give 30 / 0.5 = 60.
  // Subtracting as integers first keeps the precision a float would lose on large clock values.
  const float rate = static_cast<float>(frame_count) / (static_cast<float>(now - last_time) / 1e9f);
  if (engine) {
    if (auto counters = Engine::get_system<TextSystem>().lock()) {
      counters->targets["fps"] = rate;
      counters->values["fps"] = rate;
    }
  }
  if (auto window = Window::existing().lock()) {
    if (show) {
      text = rate_text(rate, cursor.x, cursor.y);
      window->set_title(base_title + " | FPS: " + text);
    } else {
      // Written even when switched off, so the plain title returns at the first period end after
      // the toggle.
      window->set_title(base_title);
    }
  }
  start_period();
}

}  // namespace Corvale
