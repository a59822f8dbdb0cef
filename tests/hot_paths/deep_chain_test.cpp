// Data may nest objects in a chain of parents tens of thousands deep. Passing an
// activity change down such a chain and drawing it must walk it without recursion (the
// thread's stack would overflow, the sooner under the sanitizers), and must do on every
// link what the walk does on a shallow tree.
#include "components/component_types.hpp"
#include "components/transform_component.hpp"
#include "core/ecs/game_object.hpp"
#include "core/ecs/registry.hpp"
#include "core/ecs/scene.hpp"
#include "core/ecs/system.hpp"
#include "core/engine.hpp"
#include "core/engine_types.hpp"
#include "core/reflection/register_type.hpp"
#include "support/temp_home.hpp"
#include "systems/render_system.hpp"
#include "systems/system_types.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Corvale::testing {
namespace {

// Counts who joins and leaves.
class CountingSystem : public Type<System, CountingSystem> {
 public:
  static constexpr const char* type_key_text = "counting";
  static const Schema schema;
  void initialize() override {}
  void update(float) override {}
  void render() override {}
  void shutdown() override {}
  void on_subscribe(std::shared_ptr<Object> object) override { joined.push_back(object->name); }

  std::vector<std::string> joined;
};
const Schema CountingSystem::schema{3, {}};

constexpr int chain_length = 100000;

class DeepChain : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::destroy_instance();
    engine_ = Engine::get().lock();
    register_engine_types("engine");
    register_system_types("engine");
    register_component_types("engine");
    register_type<CountingSystem>("engine");
    counting_ = Engine::create<CountingSystem>().lock();
    scene_ = Engine::create<Scene>("level").lock();
    // Every link's own flag is set; the scene's is not, so nothing joins yet. Linked
    // from the far end, so that no link's check for a cycle climbs the chain.
    for (int i = 0; i < chain_length; ++i) {
      auto made = Engine::create<GameObject>(link_name(i)).lock();
      made->systems = {"counting"};
      made->active = true;
      made->add_component(Engine::create<TransformComponent>().lock());
      chain_.push_back(made);
    }
    for (int i = chain_length - 1; i > 0; --i) ASSERT_TRUE(chain_[i]->assign_parent(chain_[i - 1]));
    ASSERT_TRUE(chain_[0]->assign_parent(scene_));
  }
  void TearDown() override {
    chain_.clear();
    scene_.reset();
    counting_.reset();
    engine_.reset();
    Engine::destroy_instance();
  }

  static std::string link_name(int i) { return "link_" + std::to_string(i); }

  TempHome home_;
  std::shared_ptr<Engine> engine_;
  std::shared_ptr<CountingSystem> counting_;
  std::shared_ptr<Scene> scene_;
  std::vector<std::shared_ptr<GameObject>> chain_;
};

TEST_F(DeepChain, AnActivityChangeReachesEveryLinkInOrder) {
  ASSERT_TRUE(counting_->subscribers.empty());
  scene_->set_active(true);
  ASSERT_EQ(counting_->joined.size(), static_cast<std::size_t>(chain_length));
  // Each link before the links below it.
  for (int i = 0; i < chain_length; i += 9973) EXPECT_EQ(counting_->joined[i], link_name(i));
  EXPECT_EQ(counting_->joined.back(), link_name(chain_length - 1));
  EXPECT_TRUE(chain_.back()->is_active_in_hierarchy());

  // A link whose own flag is clear holds back the change from itself and everything
  // below it: those stay as they were.
  const int held_back = chain_length / 3;
  chain_[held_back]->active = false;
  scene_->set_active(false);
  EXPECT_EQ(counting_->subscribers.size(), static_cast<std::size_t>(chain_length - held_back));
  EXPECT_FALSE(chain_[held_back - 1]->is_active_in_hierarchy());
  counting_->joined.clear();
  scene_->set_active(true);
  ASSERT_EQ(counting_->joined.size(), static_cast<std::size_t>(held_back));
  EXPECT_EQ(counting_->joined.back(), link_name(held_back - 1));
  EXPECT_EQ(counting_->subscribers.size(), static_cast<std::size_t>(chain_length));
}

TEST_F(DeepChain, TheRenderWalkGoesDownTheWholeChain) {
  // Headless, nothing is drawn, but every link is walked: a child name that no longer
  // resolves at the bottom is met and dropped there.
  chain_.back()->children.insert("gone");
  scene_->set_active(true);
  auto render = Engine::create<RenderSystem>().lock();
  render->render();
  EXPECT_TRUE(chain_.back()->children.empty());
}

}  // namespace
}  // namespace Corvale::testing
