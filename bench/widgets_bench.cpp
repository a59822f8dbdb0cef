// Headless Dear ImGui frames of the editor's heaviest widgets: a string map with 5,000
// entries all unfolded, a vector of 5,000 integers, and the file selector's popup open
// on a folder of 10,000 files. The time per iteration is the time per frame.
#include "core/reflection/editor_widgets.hpp"
#include "editor/widgets/file_selector.hpp"
#include "editor/widgets/widget_hooks_install.hpp"
#include "utility/filesystem.hpp"

#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <imgui.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace Corvale {
namespace {

namespace fs = std::filesystem;

constexpr int map_entries = 5000;
constexpr int vector_elements = 5000;
constexpr int folder_files = 10000;

// One Dear ImGui context standing in for the back ends, for the length of a benchmark.
class HeadlessFrames {
 public:
  HeadlessFrames() : context_(ImGui::CreateContext()) {
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    io.DisplaySize = ImVec2(1280.0f, 720.0f);
    io.DeltaTime = 1.0f / 60.0f;
    unsigned char* pixels = nullptr;
    int width = 0, height = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
    editor::install_widget_hooks("editor");
  }
  ~HeadlessFrames() {
    editor::reset_widget_state();
    ImGui::DestroyContext(context_);
  }
  HeadlessFrames(const HeadlessFrames&) = delete;
  HeadlessFrames& operator=(const HeadlessFrames&) = delete;

  void frame(const std::function<void()>& draw) {
    ImGui::NewFrame();
    ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f));
    ImGui::SetNextWindowSize(ImVec2(1280.0f, 720.0f));
    ImGui::Begin("bench", nullptr, ImGuiWindowFlags_NoSavedSettings);
    draw();
    ImGui::End();
    ImGui::Render();
  }

 private:
  ImGuiContext* context_;
};

void BM_StringMapOfOpenEntries(benchmark::State& state) {
  HeadlessFrames frames;
  std::map<std::string, std::string> map;
  for (int i = 0; i < map_entries; ++i) map[fmt::format("event_{:05}", i)] = fmt::format("emitter_{}", i);
  bool unfolded = false;
  const auto draw = [&] {
    if (!unfolded) {
      // The entries' tree nodes keep their open state in the window's storage, under
      // the ids they are drawn with inside the map's node.
      ImGuiStorage* storage = ImGui::GetStateStorage();
      ImGui::PushID("events");
      for (const auto& [key, value] : map) {
        ImGui::PushID(key.c_str());
        storage->SetInt(ImGui::GetID(("##" + editor::widget_detail::id_of(&map, key)).c_str()), 1);
        ImGui::PopID();
      }
      ImGui::PopID();
      unfolded = true;
    }
    ImGui::SetNextItemOpen(true);
    editor::tweak_string_map(map, "events");
  };
  for (auto _ : state) frames.frame(draw);
  state.counters["entries"] = map_entries;
}
BENCHMARK(BM_StringMapOfOpenEntries)->Unit(benchmark::kMillisecond);

void BM_VectorOfInts(benchmark::State& state) {
  HeadlessFrames frames;
  std::vector<int32_t> values(vector_elements);
  for (int i = 0; i < vector_elements; ++i) values[static_cast<std::size_t>(i)] = i;
  for (auto _ : state) frames.frame([&] { editor::tweak_vector(values, "frames"); });
  state.counters["elements"] = vector_elements;
}
BENCHMARK(BM_VectorOfInts)->Unit(benchmark::kMillisecond);

// The save folder pointed at a temporary home holding art/big with the files.
class FolderOfFiles {
 public:
  FolderOfFiles() {
    home_ = fs::temp_directory_path() / fmt::format("corvale_widgets_bench_{}", ::getpid());
    fs::create_directories(home_);
    setenv("HOME", (home_ / "home").c_str(), 1);
    setenv("XDG_DATA_HOME", (home_ / "data").c_str(), 1);
    filesystem::reset_cached_roots();
    const fs::path folder = filesystem::resolve(PathRoot::appdata, "art/big");
    fs::create_directories(folder);
    for (int i = 0; i < folder_files; ++i) std::ofstream(folder / fmt::format("f{:05}.png", i)) << "x";
  }
  ~FolderOfFiles() {
    std::error_code error;
    fs::remove_all(home_, error);
    filesystem::reset_cached_roots();
  }
  FolderOfFiles(const FolderOfFiles&) = delete;
  FolderOfFiles& operator=(const FolderOfFiles&) = delete;

 private:
  fs::path home_;
};

void BM_FileSelectorOverTenThousandFiles(benchmark::State& state) {
  FolderOfFiles folder;
  HeadlessFrames frames;
  bool opened = false;
  const auto draw = [&] {
    if (!opened) {
      editor::file_selection() = "art/big/f00000.png";
      ImGui::OpenPopup("Select a File:##bench");
      opened = true;
    }
    editor::show_file_selector("bench", "big/f00000.png", PathRoot::appdata, "art",
                               [](const std::string&) { return true; });
  };
  for (auto _ : state) frames.frame(draw);
  state.counters["files"] = folder_files;
}
BENCHMARK(BM_FileSelectorOverTenThousandFiles)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace Corvale
