#pragma once

// A fresh engine per test with the engine components registered, and helpers that
// read, copy and write components through their registered builders.
#include "core/ecs/component.hpp"
#include "core/ecs/registry.hpp"
#include "core/engine.hpp"
#include "core/reflection/builder.hpp"
#include "support/temp_home.hpp"
#include "utility/json.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace Corvale::testing {

class ComponentTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  std::shared_ptr<Builder> builder(const std::string& type) const;
  // A new component of the type, named name.
  std::shared_ptr<Object> create(const std::string& type, const std::string& name = "c") const;
  // A component read from the data text, starting as a copy of archetype when given.
  std::shared_ptr<Object> read(const std::string& type, const std::string& data,
                               const std::shared_ptr<Object>& archetype = nullptr) const;
  template <class T>
  std::shared_ptr<T> read_as(const std::string& data, const std::shared_ptr<Object>& archetype = nullptr) const {
    return std::dynamic_pointer_cast<T>(read(T::type_key, data, archetype));
  }
  // The "data" object of the component's entry as one line; every member without a
  // reference, only the differing ones with it.
  std::string data_of(const std::shared_ptr<Object>& object, const std::shared_ptr<Object>& reference = nullptr) const;

  TempHome home_;
  std::shared_ptr<Engine> engine_;
};

}  // namespace Corvale::testing
