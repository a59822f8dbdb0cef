// Entity handles must answer exactly what a fresh look-up by name would, through every
// change of what the registry files under their names, and cost no look-up meanwhile.
#include "core/ecs/game_object.hpp"
#include "core/ecs/lookup.hpp"
#include "core/ecs/object_handle.hpp"
#include "core/ecs/registry.hpp"
#include "core/ecs/scene.hpp"
#include "core/engine.hpp"
#include "core/engine_types.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace Corvale::testing {
namespace {

class EntityHandles : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::destroy_instance();
    engine_ = Engine::get().lock();
    register_engine_types("engine");
  }
  void TearDown() override {
    engine_.reset();
    Engine::destroy_instance();
  }
  static std::shared_ptr<Registry<Entity>> entities() { return get_registry<Entity>(); }

  std::shared_ptr<Engine> engine_;
};

TEST_F(EntityHandles, FollowWhatIsFiledUnderTheName) {
  TypedHandle<GameObject> object("entity", "spot");
  TypedHandle<Scene> scene("entity", "spot");
  const auto fresh = [] { return lookup::object("entity", "spot"); };

  const struct {
    const char* change;
    std::function<void()> apply;
  } changes[] = {
      {"nothing filed", [] {}},
      {"a game object added", [] { Engine::create<GameObject>("spot"); }},
      {"replaced by another game object", [] { entities()->add_instance("spot", std::make_shared<GameObject>()); }},
      {"replaced by a scene", [] { entities()->add_instance("spot", std::make_shared<Scene>()); }},
      {"removed", [] { entities()->remove("spot"); }},
      {"filed again, then the registry cleared", [] {
         Engine::create<GameObject>("spot");
         entities()->clear("");
       }},
  };
  for (const auto& c : changes) {
    SCOPED_TRACE(c.change);
    c.apply();
    const auto filed = fresh();
    EXPECT_EQ(object.get(), std::dynamic_pointer_cast<GameObject>(filed));
    EXPECT_EQ(scene.get(), std::dynamic_pointer_cast<Scene>(filed));
    const uint64_t before = lookup::lookups();
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(object.get(), std::dynamic_pointer_cast<GameObject>(filed));
      EXPECT_EQ(scene.get(), std::dynamic_pointer_cast<Scene>(filed));
    }
    EXPECT_EQ(lookup::lookups(), before) << "nothing changed, nothing looked up";
  }
}

// A cache keeps one handle per name: each answers for its own name, and a name asked
// for before its object exists is found once the object is made.
TEST_F(EntityHandles, ACacheAnswersEachNameForItself) {
  HandleCache<GameObject> cache("entity");
  EXPECT_EQ(cache.get("north"), nullptr);
  auto north = Engine::create<GameObject>("north").lock();
  auto south = Engine::create<GameObject>("south").lock();
  EXPECT_EQ(cache.get("north"), north);
  EXPECT_EQ(cache.get("south"), south);

  const uint64_t before = lookup::lookups();
  EXPECT_EQ(cache.get("north"), north);
  EXPECT_EQ(cache.get("south"), south);
  EXPECT_EQ(lookup::lookups(), before);

  entities()->remove("north");
  EXPECT_EQ(cache.get("north"), nullptr);
  EXPECT_EQ(cache.get("south"), south);
}

}  // namespace
}  // namespace Corvale::testing
