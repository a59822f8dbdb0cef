#pragma once

// Small types that exist only for the object-model tests, and a fixture that gives
// each test a fresh engine with them registered.
#include "core/ecs/component.hpp"
#include "core/ecs/entity.hpp"
#include "core/ecs/game_object.hpp"
#include "core/ecs/registry.hpp"
#include "core/ecs/scene.hpp"
#include "core/ecs/system.hpp"
#include "core/ecs/type.hpp"
#include "core/engine.hpp"
#include "core/reflection/binding.hpp"
#include "support/temp_home.hpp"
#include "utility/enums.hpp"
#include "utility/json.hpp"
#include "utility/vector2d.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Corvale::testing {

// A transform-like component: "x" and "y" bind the fields of "position".
class ProbeTransform : public Type<Component, ProbeTransform> {
 public:
  static constexpr const char* type_key_text = "probe_transform";
  static const Schema schema;
  Vector2D position;
  float p = 0.0f;
  float r = 0.0f;
};

// "axis", "delta" and "position" all bind one member.
class ProbeAxis : public Type<Component, ProbeAxis> {
 public:
  static constexpr const char* type_key_text = "probe_axis";
  static const Schema schema;
  Axis axis = Axis::unknown;
};

// One member of each value kind, plus hooks that count their calls.
class ProbeSprite : public Type<Component, ProbeSprite> {
 public:
  static constexpr const char* type_key_text = "probe_sprite";
  static const Schema schema;
  std::string image_file;
  float alpha = 0.0f;
  int32_t depth = 0;
  bool visible = false;
  std::vector<int32_t> frames;
  std::map<std::string, std::vector<int32_t>> events;
  Seconds duration{};

  void on_extract(const json::Value& value) override {
    ++extracted;
    extracted_object = value.IsObject();
  }
  void on_copy(std::shared_ptr<Object> copy) override { copied_into = copy->name; }
  int extracted = 0;
  bool extracted_object = false;
  std::string copied_into;
};

// Lists "banks" twice; the first binding stays.
class ProbeBankSystem : public Type<System, ProbeBankSystem> {
 public:
  static constexpr const char* type_key_text = "probe_bank";
  static const Schema schema;
  static std::shared_ptr<BindingBase> first_banks;
  std::vector<std::string> banks;
  std::string lang;
  void initialize() override {}
  void update(float) override {}
  void render() override {}
  void shutdown() override {}
};

// Records what joined and left.
class ProbeSystem : public Type<System, ProbeSystem> {
 public:
  static constexpr const char* type_key_text = "probe";
  static const Schema schema;
  void initialize() override {}
  void update(float) override {}
  void render() override {}
  void shutdown() override {}
  void on_subscribe(std::shared_ptr<Object> object) override {
    ++subscribed;
    present_at_subscribe = subscribers.count(object) != 0;
  }
  void on_unsubscribe(std::shared_ptr<Object> object) override {
    ++unsubscribed;
    present_at_unsubscribe = subscribers.count(object) != 0;
  }
  int subscribed = 0;
  int unsubscribed = 0;
  bool present_at_subscribe = false;
  bool present_at_unsubscribe = false;
};

class SecondProbeSystem : public Type<System, SecondProbeSystem> {
 public:
  static constexpr const char* type_key_text = "probe_second";
  static const Schema schema;
  void initialize() override {}
  void update(float) override {}
  void render() override {}
  void shutdown() override {}
};

// Holds components in a member and a map of its own, as the particle system does.
class ProbeHolderSystem : public Type<System, ProbeHolderSystem> {
 public:
  static constexpr const char* type_key_text = "probe_holder";
  static const Schema schema;
  std::shared_ptr<ProbeSprite> held;
  std::map<std::string, std::shared_ptr<ProbeSprite>> sprites;
  void initialize() override {}
  void update(float) override {}
  void render() override {}
  void shutdown() override {}
};

// A fresh engine per test with the core's and the probe types registered.
class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  std::shared_ptr<Registry<Component>> components() const { return get_registry<Component>(); }
  std::shared_ptr<Registry<Entity>> entities() const { return get_registry<Entity>(); }
  std::shared_ptr<Registry<System>> systems() const { return get_registry<System>(); }

  // The object the entry text makes.
  std::shared_ptr<Object> make(const std::string& entry_text, const std::shared_ptr<Object>& existing = nullptr);
  template <class T>
  std::shared_ptr<T> make_as(const std::string& entry_text, const std::shared_ptr<Object>& existing = nullptr) {
    return std::dynamic_pointer_cast<T>(make(entry_text, existing));
  }
  // The entry of the object as one line of JSON.
  std::string serialized(const std::shared_ptr<Object>& object, bool full = false) const;

  TempHome home_;
  std::shared_ptr<Engine> engine_;
};

}  // namespace Corvale::testing
