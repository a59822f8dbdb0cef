/*
 * Swaps five environment variables for temporary ones and puts them back on destruction. The
 * cached path roots are reset after both changes, since they would otherwise still point at the
 * earlier folders.
 */
#include "support/temp_home.hpp"

#include "utility/filesystem.hpp"

#include <cstdlib>
#include <random>

namespace Corvale::testing {

namespace {
// Unset and empty are kept apart by the flag, so an unset variable is unset again later. The text
// is copied because a later setenv may invalidate the pointer.
void remember(const char* name, std::string& value, bool& had) {
  const char* current = std::getenv(name);
  had = current != nullptr;
  if (had) value = current;
}
void restore(const char* name, const std::string& value, bool had) {
  if (had) setenv(name, value.c_str(), 1);
  else unsetenv(name);
}
}  // namespace

TempHome::TempHome() {
  std::random_device device;
  root_ = std::filesystem::temp_directory_path() / ("corvale-test-" + std::to_string(device()) + std::to_string(device()));
  std::filesystem::create_directories(root_ / "home");
  // Saved before the first setenv, or the temporary values would be remembered as the old ones.
  remember("HOME", old_home_, had_home_);
  remember("XDG_DATA_HOME", old_data_, had_data_);
  remember("XDG_CONFIG_HOME", old_config_, had_config_);
  remember("XDG_DOCUMENTS_DIR", old_documents_, had_documents_);
  remember("XDG_DESKTOP_DIR", old_desktop_, had_desktop_);
  setenv("HOME", (root_ / "home").c_str(), 1);
  setenv("XDG_DATA_HOME", (root_ / "data").c_str(), 1);
  setenv("XDG_CONFIG_HOME", (root_ / "config").c_str(), 1);
  unsetenv("XDG_DOCUMENTS_DIR");
  unsetenv("XDG_DESKTOP_DIR");
  filesystem::reset_cached_roots();
}

TempHome::~TempHome() {
  restore("HOME", old_home_, had_home_);
  restore("XDG_DATA_HOME", old_data_, had_data_);
  restore("XDG_CONFIG_HOME", old_config_, had_config_);
  restore("XDG_DOCUMENTS_DIR", old_documents_, had_documents_);
  restore("XDG_DESKTOP_DIR", old_desktop_, had_desktop_);
  filesystem::reset_cached_roots();
  // With an error code a failed removal does not throw out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(root_, ignored);
}

}  // namespace Corvale::testing
