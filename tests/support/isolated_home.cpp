// Every test program runs with HOME and the XDG folders pointed at a temporary folder
// of its own, from before main until exit, so nothing a test does (the first log line
// included) can reach the real home folder. Tests that need a clean folder per case
// still use TempHome, which restores this one afterwards.
#include "utility/filesystem.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

namespace {

class IsolatedHome : public ::testing::Environment {
 public:
  IsolatedHome() {
    std::random_device device;
    root_ = std::filesystem::temp_directory_path() /
            ("corvale-tests-" + std::to_string(device()) + std::to_string(device()));
    std::filesystem::create_directories(root_ / "home");
    setenv("HOME", (root_ / "home").c_str(), 1);
    setenv("XDG_DATA_HOME", (root_ / "data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (root_ / "config").c_str(), 1);
    unsetenv("XDG_DOCUMENTS_DIR");
    unsetenv("XDG_DESKTOP_DIR");
    Corvale::filesystem::reset_cached_roots();
  }
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }

 private:
  std::filesystem::path root_;
};

// gtest owns and deletes registered environments.
[[maybe_unused]] ::testing::Environment* const isolated_home =
    ::testing::AddGlobalTestEnvironment(new IsolatedHome);

}  // namespace
