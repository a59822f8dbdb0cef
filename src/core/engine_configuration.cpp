/*
 * Turns the engine configuration and the scripts file into the state that later stages use: the
 * data file paths, the shutdown delay, the Lua texts and, through the host, the window title and
 * the shaders. Engine::on_start does this once, and most faults in the files are logged while
 * start-up goes on. It reads the scripts file a single time and uses the result for both its Lua
 * texts and its shader list. The load_lua_functions without arguments reads that file again, so
 * the texts can be refreshed without repeating start-up.
 */
#include "core/engine.hpp"

#include "core/engine_types.hpp"

#include "utility/data_warning.hpp"
#include "utility/filesystem.hpp"
#include "utility/json.hpp"
#include "utility/json_codec.hpp"
#include "utility/log.hpp"

namespace Corvale {

namespace {

constexpr const char* default_config_path = "data/engine/core/engine.jsonc";
constexpr const char* scripts_path = "engine/core/scripts.json";

// A missing member and one that is not a string both give an empty string, so callers cannot tell
// them apart. The length is passed along so that text holding a zero character is not cut short.
std::string string_member(const json::Value& object, std::string_view key) {
  const json::Value* value = json::find(object, key);
  return value && value->IsString() ? std::string(value->GetString(), value->GetStringLength()) : std::string();
}

// json::read_file is given a full path, while the filesystem calls here take the data root and a
// relative path; this bridges the two.
std::string data_file(std::string_view path) {
  return filesystem::to_utf8(filesystem::resolve(PathRoot::data, path));
}

// Stage files are found by the entry's "name"; the shader is registered under its
// "alias" when it has one. An entry missing either required stage is skipped.
void load_shader_entry(EngineHost& host, const json::Value& entry) {
  ShaderSource shader;
  shader.file_name = string_member(entry, "name");
  shader.name = shader.file_name;
  if (const json::Value* inject = json::find(entry, "inject")) {
    shader.inject = json::get<std::map<std::string, std::string>>(*inject, {});
  }
  shader.path = string_member(entry, "path");
  // With the path "shaders/core" and the name "blur", the stages are shaders/core/blur.v.glsl and
  // blur.f.glsl, plus blur.g.glsl when that file exists.
  const std::string base = shader.path + "/" + shader.file_name;
  if (!filesystem::is_file(PathRoot::data, base + ".v.glsl") || !filesystem::is_file(PathRoot::data, base + ".f.glsl")) {
    return;
  }
  shader.vertex_source = filesystem::read_text(PathRoot::data, base + ".v.glsl");
  shader.fragment_source = filesystem::read_text(PathRoot::data, base + ".f.glsl");
  if (filesystem::is_file(PathRoot::data, base + ".g.glsl")) {
    shader.geometry_source = filesystem::read_text(PathRoot::data, base + ".g.glsl");
  }
  // The alias replaces the name only after the stage files were found, so it never affects which
  // files are read.
  if (const json::Value* alias = json::find(entry, "alias"); alias && alias->IsString()) {
    shader.name.assign(alias->GetString(), alias->GetStringLength());
  }
  host.load_shader(shader);
}

}  // namespace

// Needs the host and the run mode in place, since the title and the renderer steps depend on them.
// The loading stage later relies on ecs_path, game_json_path and settings.config_path as they are
// left here.
void Engine::on_start() {
  // Every type a data file may name, before any file is read.
  register_all_types();
  log_info(log_category(), "Engine starting; Pulling critical data");

  // The default is written back into the settings because later warnings, here and in on_load,
  // quote settings.config_path as the file to look at.
  if (settings.config_path.empty()) settings.config_path = default_config_path;
  json::ReadResult read = json::read_file(settings.config_path);
  if (read.status == json::ReadStatus::damaged || read.status == json::ReadStatus::unreadable) {
    log_error(log_category(), "The engine configuration {} is damaged ({}); the engine starts with its defaults",
              json::printable_utf8(settings.config_path), read.problem);
  } else if (read.status == json::ReadStatus::ok && !read.document.IsObject()) {
    log_error(log_category(), "The engine configuration {} holds {} where an object should be; the engine starts "
              "with its defaults", json::printable_utf8(settings.config_path), json::kind_of(read.document));
  }
  // The document is moved out, so read.document must not be used below this point. The values
  // found by json::find point into config, which therefore has to stay alive until the end of the
  // function.
  const json::Document config = std::move(read.document);

  ecs_path = string_member(config, "ecs");
  game_json_path = string_member(config, "game_json");

  if (host_->has_window()) {
    std::string title = "Corvale";
    if (const json::Value* value = json::find(config, "window_title"); value && value->IsString()) {
      title.assign(value->GetString(), value->GetStringLength());
    }
    // The suffix is added to the configured title as well as to the built-in one: recording
    // without a "window_title" shows "Corvale | PLAYTEST RECORDING |".
    if (mode == EngineMode::record) title += " | PLAYTEST RECORDING |";
    if (mode == EngineMode::playback) title += " - Playback Mode - ";
    host_->set_window_title(title);
  }

  // Zero is what remains when the member is missing or is not a number, and then nothing is
  // logged.
  shutdown_delay = 0.0f;
  if (const json::Value* delay = json::find(config, "shutdown_delay"); delay && delay->IsNumber()) {
    // Beyond the float's range the delay would be endless: quitting would never end.
    json::ProblemScope problems;
    json::read_float(*delay, shutdown_delay);
    if (problems.any()) {
      warn_data(settings.config_path, "", "shutdown_delay", problems.problems().front(),
                fmt::format("the shutdown delay stays {} s", shutdown_delay));
    }
  }

  const json::ReadResult scripts = json::read_file(data_file(scripts_path));
  load_lua_functions(scripts);

  // The Lua texts are loaded before this return, so a headless run has them too; everything below
  // serves the renderer alone.
  if (!host_->has_renderer()) return;
  host_->load_shader_functions(string_member(config, "shader_library_path"));
  // Shaders of the configuration reach the host before those of the scripts file, so for a name
  // used in both the host receives the scripts file's shader last.
  json::for_each(config, "shaders", [this](const json::Value& entry) { load_shader_entry(*host_, entry); });
  json::for_each(scripts.document, "shaders", [this](const json::Value& entry) { load_shader_entry(*host_, entry); });
  json::for_each(config, "missing_texture_indicators", [this](const json::Value& entry) {
    if (entry.IsString() && entry.GetStringLength() > 0) {
      host_->add_missing_texture_indicator(std::string(entry.GetString(), entry.GetStringLength()));
    }
  });
}

void Engine::load_lua_functions() { load_lua_functions(json::read_file(data_file(scripts_path))); }

void Engine::load_lua_functions(const json::ReadResult& read) {
  const std::string file = data_file(scripts_path);
  // Cleared before the status is checked, so a failed reading leaves no texts from an earlier one
  // behind.
  lua_functions.clear();
  // A missing file has said so already.
  if (read.status == json::ReadStatus::damaged || read.status == json::ReadStatus::unreadable) {
    log_error(log_category(), "No Lua scripts are loaded: the scripts file {} is damaged ({})",
              json::printable_utf8(file), read.problem);
  } else if (read.status == json::ReadStatus::ok && !read.document.IsObject()) {
    log_error(log_category(), "No Lua scripts are loaded: the scripts file {} holds {} where an object should be",
              json::printable_utf8(file), json::kind_of(read.document));
  }
  json::for_each(read.document, "lua", [this, &file](const json::Value& entry) {
    const std::string name = string_member(entry, "name");
    // The entry's path is relative to the engine folder: "waves/ring.lua" is read from
    // engine/waves/ring.lua under the data folder.
    const std::string path = "engine/" + string_member(entry, "path");
    if (!filesystem::is_file(PathRoot::data, path)) {
      warn_data(file, name, "path", "\"" + json::printable_utf8(path) + "\" names no file under the data folder",
                "the script is not loaded and its waves make nothing");
      return;
    }
    // When two entries share a name, the later one replaces the text of the earlier.
    lua_functions[name] = filesystem::read_text(PathRoot::data, path);
  });
}

}  // namespace Corvale
