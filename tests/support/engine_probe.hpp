#pragma once

#include "core/engine.hpp"

#include <cstdint>
#include <string>

namespace Corvale {

// Reaches the engine's private stages, so a test can drive one at a time. Header only,
// and included by fixtures alone: a program that needs a probe of another shape keeps it.
struct EngineProbe {
  static void on_start(Engine& engine) { engine.on_start(); }
  static void on_load(Engine& engine) { engine.on_load(); }
  static void on_init(Engine& engine) { engine.on_init(); }
  static void on_update(Engine& engine, float step) { engine.on_update(step); }
  static void on_render(Engine& engine) { engine.on_render(); }
  static void on_stop(Engine& engine) { engine.on_stop(); }
  static int run(Engine& engine) { return engine.run(); }
  // A run driven line by line through the playback, as the playback loop drives it.
  static void prepare(Engine& engine, const EngineSettings& settings) { engine.prepare(settings); }
  static bool play_line(Engine& engine, const std::string& line, Engine::PlaybackProgress& progress) {
    return engine.play_recording_line(line, progress);
  }
  static void end_run(Engine& engine) { engine.end_run(); }
  static float interpret(Engine& engine, const std::string& line, uint64_t& frame) {
    bool frame_record = false;
    return engine.interpret_recording_line(line, frame, frame_record);
  }
};

}  // namespace Corvale
