// The entity editor's frame (editor::draw_entity_editor, as show_entity_editor draws
// it) over 5,000 entities with one selected: a flat scene, a 5,000-deep chain, and 50
// scenes of 100 objects. Each iteration is one headless Dear ImGui frame: new frame,
// the editor in a window of 1200 x 700 pixels, render.
#include "core/ecs/game_object.hpp"
#include "core/ecs/scene.hpp"
#include "core/engine.hpp"
#include "core/engine_types.hpp"
#include "editor/views/entity_editor.hpp"
#include "utility/log.hpp"

#include <benchmark/benchmark.h>
#include <imgui.h>
#include <spdlog/spdlog.h>

#include <memory>
#include <string>
#include <vector>

namespace Corvale {
namespace {

// Times whole headless Dear ImGui frames of the entity editor over three arrangements of 5,000
// objects. run builds an EditorWorld and draws one frame before the timed loop, so neither counts
// towards the result. The engine, the current Dear ImGui context and the editor's selected name
// are shared by the whole process, so one EditorWorld has to end before the next begins.
constexpr int entity_count = 5000;

enum class Shape { flat, chain, scenes };

// A fresh engine holding the shape, and a Dear ImGui context with no display.
class EditorWorld {
 public:
  explicit EditorWorld(Shape shape) {
    spdlog::set_level(spdlog::level::off);
    // Dropping any earlier engine first keeps its entities out of this world. The types are
    // registered before build creates objects of them.
    Engine::destroy_instance();
    engine_ = Engine::get().lock();
    register_engine_types("engine");
    build(shape);
    context_ = ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    // Null names stop Dear ImGui from loading or saving its settings and log files, so no run
    // starts from an earlier run's window layout.
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    // No platform backend fills in the display size and time step, and NewFrame checks both.
    io.DisplaySize = ImVec2(1280.0f, 720.0f);
    io.DeltaTime = 1.0f / 60.0f;
    // With 16-bit indices a draw list past 65,535 vertices needs vertex offsets, and this flag
    // permits them.
    io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
    unsigned char* pixels = nullptr;
    int width = 0, height = 0;
    // Asking for the pixels builds the font atlas, which NewFrame needs here without a renderer
    // backend; the pixels themselves go unused.
    io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
  }
  ~EditorWorld() {
    ImGui::DestroyContext(context_);
    engine_.reset();
    Engine::destroy_instance();
  }
  EditorWorld(const EditorWorld&) = delete;
  EditorWorld& operator=(const EditorWorld&) = delete;

  void frame() {
    ImGui::NewFrame();
    ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f));
    ImGui::SetNextWindowSize(ImVec2(1200.0f, 700.0f));
    ImGui::Begin("Entity editor bench");
    editor::draw_entity_editor(roots_);
    ImGui::End();
    ImGui::Render();
  }

 private:
  std::shared_ptr<GameObject> object(const std::string& name) { return Engine::create<GameObject>(name).lock(); }

  void build(Shape shape) {
    switch (shape) {
      case Shape::flat: {
        auto scene = Engine::create<Scene>("flat").lock();
        for (int i = 0; i < entity_count; ++i) object("object_" + std::to_string(i))->assign_parent(scene);
        roots_.push_back(scene);
        break;
      }
      case Shape::chain: {
        auto scene = Engine::create<Scene>("chain").lock();
        // link is the parent for the next object: link_0 hangs under the scene, link_1 under
        // link_0, and so on to link_4999. Only the scene becomes a root.
        std::shared_ptr<Entity> link = scene;
        for (int i = 0; i < entity_count; ++i) {
          auto next = object("link_" + std::to_string(i));
          next->assign_parent(link);
          link = next;
        }
        roots_.push_back(scene);
        break;
      }
      case Shape::scenes:
        for (int s = 0; s < 50; ++s) {
          auto scene = Engine::create<Scene>("scene_" + std::to_string(s)).lock();
          for (int i = 0; i < entity_count / 50; ++i) {
            object("object_" + std::to_string(s) + "_" + std::to_string(i))->assign_parent(scene);
          }
          roots_.push_back(scene);
        }
        break;
    }
    // In the chain, link_2500 sits halfway down, with 2,500 links and the scene above it.
    editor::selected_entity_name = shape == Shape::chain ? "link_2500" : "object_25";
  }

  std::shared_ptr<Engine> engine_;
  ImGuiContext* context_ = nullptr;
  std::vector<std::shared_ptr<Entity>> roots_;
};

void run(benchmark::State& state, Shape shape) {
  EditorWorld world(shape);
  world.frame();  // the window sizes itself on its first frame
  for (auto _ : state) world.frame();
}

void BM_EntityEditorFlat(benchmark::State& state) { run(state, Shape::flat); }
void BM_EntityEditorChain(benchmark::State& state) { run(state, Shape::chain); }
void BM_EntityEditorFiftyScenes(benchmark::State& state) { run(state, Shape::scenes); }

BENCHMARK(BM_EntityEditorFlat)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EntityEditorChain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EntityEditorFiftyScenes)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace Corvale
