// Links kept from names (children, the scene list, system handles) must follow every
// change of the tree and the registries exactly as a fresh look-up by name would.
#include "core/ecs/game_object.hpp"
#include "core/ecs/registry.hpp"
#include "core/ecs/scene.hpp"
#include "core/ecs/system.hpp"
#include "core/ecs/system_handle.hpp"
#include "core/engine.hpp"
#include "core/engine_types.hpp"
#include "core/reflection/register_type.hpp"
#include "support/temp_home.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Corvale::testing {
namespace {

// A system whose steps all do nothing, so a test can file, replace and remove it and watch only
// what the handle answers.
class QuietSystem : public Type<System, QuietSystem> {
 public:
  static constexpr const char* type_key_text = "quiet";
  static const Schema schema;
  void initialize() override {}
  void update(float) override {}
  void render() override {}
  void shutdown() override {}
};
const Schema QuietSystem::schema{3, {}};

// The tests read a list or a handle once so that its links are kept, change the tree or a
// registry, and read again. Expected names are written out in name order, which is the order of
// the walks, whatever order the objects were made in.
class ResolvedLinks : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::destroy_instance();
    engine_ = Engine::get().lock();
    register_engine_types("engine");
    register_type<QuietSystem>("engine");
  }
  void TearDown() override {
    engine_.reset();
    Engine::destroy_instance();
  }

  std::shared_ptr<Registry<Entity>> entities() const { return get_registry<Entity>(); }

  // The registry keeps the object, so callers may ignore the result. Without a parent the object
  // is filed but is nobody's child.
  std::shared_ptr<GameObject> object(const std::string& name, const std::shared_ptr<Entity>& parent = nullptr) {
    auto made = Engine::create<GameObject>(name).lock();
    if (parent) made->assign_parent(parent);
    return made;
  }
  // The children as the owning walk finds them; the reading walk must find the same
  // objects, each with its own link.
  static std::vector<std::string> children_of(const std::shared_ptr<Entity>& entity) {
    std::vector<std::string> names;
    std::vector<const Entity*> owned;
    entity->for_each_child([&](const std::shared_ptr<Entity>& child) {
      names.push_back(child->name);
      owned.push_back(child.get());
    });
    std::vector<const Entity*> read;
    entity->read_children([&](Entity& child, const std::weak_ptr<Entity>& link) {
      read.push_back(&child);
      // An expired link gives null here and so fails the check, as does a link to another object
      // that once had the name.
      EXPECT_EQ(link.lock().get(), &child) << child.name;
    });
    EXPECT_EQ(read, owned) << entity->name;
    return names;
  }
  std::vector<std::string> scenes() const {
    std::vector<std::string> names;
    engine_->for_each_scene([&](const std::shared_ptr<Scene>& scene) { names.push_back(scene->name); });
    return names;
  }

  TempHome home_;
  std::shared_ptr<Engine> engine_;
};

TEST_F(ResolvedLinks, ChildrenFollowAddsRemovalsReparentingAndReplacement) {
  auto root = object("root");
  auto other = object("other");
  auto a = object("a", root);
  object("b", root);
  EXPECT_EQ(children_of(root), (std::vector<std::string>{"a", "b"}));

  object("c", root);
  EXPECT_EQ(children_of(root), (std::vector<std::string>{"a", "b", "c"})) << "an add";

  // One call has to change two lists, so both parents are read afterwards: the old one must lose
  // the child and the new one gain it.
  a->assign_parent(other);
  EXPECT_EQ(children_of(root), (std::vector<std::string>{"b", "c"})) << "a re-parenting";
  EXPECT_EQ(children_of(other), (std::vector<std::string>{"a"}));

  entities()->remove("b");
  EXPECT_EQ(children_of(root), (std::vector<std::string>{"c"})) << "a removal";

  // Another object filed under a child's name is the child from then on.
  auto replacement = std::make_shared<GameObject>();
  // The parent's set of names stays the same here. Only the registry changes, so links renewed
  // just when the set changes would still lead to the old object.
  entities()->add_instance("c", replacement);
  root->for_each_child([&](const std::shared_ptr<Entity>& child) { EXPECT_EQ(child, replacement); });

  // Names written straight into the set count too.
  object("loose");
  // This goes past assign_parent, so the parent gets no call that tells of the new child; the next
  // walk has to notice the set itself.
  root->children.insert("loose");
  // The replacement was made without a name, so finding "c" here also shows that filing it gave it
  // that name.
  EXPECT_EQ(children_of(root), (std::vector<std::string>{"c", "loose"}));
}

TEST_F(ResolvedLinks, AChildRemovedByAnEarlierSiblingsCallIsNotVisited) {
  auto root = object("root");
  object("a", root);
  object("b", root);
  std::vector<std::string> seen;
  root->for_each_child([&](const std::shared_ptr<Entity>& child) {
    seen.push_back(child->name);
    // Children are visited in name order, so b is removed while its turn is still to come. The set
    // of names shrinks during the walk, and the walk has to cope with that.
    if (child->name == "a") entities()->remove("b");
  });
  EXPECT_EQ(seen, std::vector<std::string>{"a"});
  EXPECT_EQ(root->children, (std::set<std::string>{"a"}));

  // The reading walk asks the names again once the registries changed under it.
  object("c", root);
  object("d", root);
  seen.clear();
  root->read_children([&](Entity& child, const std::weak_ptr<Entity>&) {
    seen.push_back(child.name);
    // With a, c and d as children, d is removed during the first call. That c is still visited
    // shows that the walk goes on after the change and does not simply stop.
    if (child.name == "a") entities()->remove("d");
  });
  EXPECT_EQ(seen, (std::vector<std::string>{"a", "c"}));
  EXPECT_EQ(root->children, (std::set<std::string>{"a", "c"}));
}

TEST_F(ResolvedLinks, SceneListFollowsTheEntityRegistry) {
  Engine::create<Scene>("level");
  // Filed in the same registry as the scenes, so the list has to sort entities by class and leave
  // this one out.
  object("not_a_scene");
  Engine::create<Scene>("backdrop");
  EXPECT_EQ(scenes(), (std::vector<std::string>{"backdrop", "level"}));

  Engine::create<Scene>("menu");
  entities()->remove("level");
  EXPECT_EQ(scenes(), (std::vector<std::string>{"backdrop", "menu"}));

  // A game object filed under a scene's name is no scene.
  entities()->add_instance("menu", std::make_shared<GameObject>());
  EXPECT_EQ(scenes(), std::vector<std::string>{"backdrop"});

  // A scene removed by the call for an earlier one is not visited.
  Engine::create<Scene>("zone");
  std::vector<std::string> seen;
  engine_->for_each_scene([&](const std::shared_ptr<Scene>& scene) {
    seen.push_back(scene->name);
    // Runs in the call for backdrop, before zone's turn. A walk over a list fixed at the start
    // would still visit zone.
    entities()->remove("zone");
  });
  EXPECT_EQ(seen, std::vector<std::string>{"backdrop"});
}

TEST_F(ResolvedLinks, SystemHandlesFollowAddsReplacementsRemovalsAndNewEngines) {
  SystemHandle handle("quiet");
  // Asked before the system exists: the empty answer must not be kept once a system is filed under
  // the name.
  EXPECT_EQ(handle.get(), nullptr);
  auto first = Engine::create<QuietSystem>("quiet").lock();
  EXPECT_EQ(handle.get(), first) << "added";
  const uint64_t lookups = SystemHandle::lookups();
  for (int i = 0; i < 3; ++i) EXPECT_EQ(handle.get(), first);
  EXPECT_EQ(SystemHandle::lookups(), lookups) << "nothing changed, nothing looked up";

  // The test still holds the first system, so a weak link to it would not expire. The handle must
  // notice the change in the registry and cannot rely on the old object being gone.
  auto second = std::make_shared<QuietSystem>();
  get_registry<System>()->add_instance("quiet", second);
  EXPECT_EQ(handle.get(), second) << "replaced";

  get_registry<System>()->remove("quiet");
  EXPECT_EQ(handle.get(), nullptr) << "removed";

  get_registry<System>()->add_instance("quiet", second);
  // The handle must hold a live link before the engine goes, or the last check would prove
  // nothing; hence the assertion that ends the test on failure.
  ASSERT_EQ(handle.get(), second);
  engine_.reset();
  Engine::destroy_instance();
  engine_ = Engine::get().lock();
  // The second system is still alive in this test, so the null must come from the new engine
  // having no such system and not from an expired link.
  EXPECT_EQ(handle.get(), nullptr) << "a new engine without the system";
}

}  // namespace
}  // namespace Corvale::testing
