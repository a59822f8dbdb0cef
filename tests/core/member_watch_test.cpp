// What a watch reports: each saved member that changed while it lived, of the watched
// object and of the components it holds; a member that holds components counts as
// changed when it holds other ones, not when those change.
#include "reflection_fixture.hpp"

#include "core/reflection/member_watch.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>
#include <utility>

namespace Corvale::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

class MemberWatches : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    member_edit_observer() = [this](const std::shared_ptr<Object>& object, const std::string& key) {
      seen_.insert({object->name, key});
    };
    holder_ = make_as<ProbeHolderSystem>(R"({"class": "system", "type": "probe_holder", "name": "holder",
        "data": {"held": {"class": "component", "type": "probe_sprite", "name": "h1"},
                 "sprites": {"a": {"class": "component", "type": "probe_sprite", "name": "a1"}}}})");
    ASSERT_TRUE(holder_);
  }
  void TearDown() override {
    member_edit_observer() = nullptr;
    EngineTest::TearDown();
  }
  std::set<std::pair<std::string, std::string>> seen_;
  std::shared_ptr<ProbeHolderSystem> holder_;
};

TEST_F(MemberWatches, ReportEachChangedMemberOfTheObjectAndOfWhatItHolds) {
  {
    const MemberWatch watch(holder_);
    holder_->held->alpha = 2.0f;
    holder_->sprites.at("a")->depth = 4;
  }
  EXPECT_THAT(seen_, UnorderedElementsAre(std::pair<std::string, std::string>{"h1", "alpha"},
                                          std::pair<std::string, std::string>{"a1", "depth_offset"}));
}

TEST_F(MemberWatches, ReportAHeldComponentReplacedAsItsHoldersMember) {
  {
    const MemberWatch watch(holder_);
    holder_->sprites["b"] = make_as<ProbeSprite>(R"({"class": "component", "type": "probe_sprite", "name": "b1"})");
  }
  EXPECT_THAT(seen_, ElementsAre(std::pair<std::string, std::string>{"holder", "sprites"}));
}

TEST_F(MemberWatches, ReportNothingWhenNothingChangedOrNobodyListens) {
  { const MemberWatch watch(holder_); }
  EXPECT_THAT(seen_, IsEmpty());
  member_edit_observer() = nullptr;
  {
    const MemberWatch watch(holder_);
    holder_->held->alpha = 3.0f;
  }
  EXPECT_THAT(seen_, IsEmpty());
}

}  // namespace
}  // namespace Corvale::testing
