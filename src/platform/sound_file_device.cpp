/*
 * Resolves sound names against the disk on each call and caches no result, so a changed language
 * or folder list applies from the next lookup.
 */
#include "platform/sound_file_device.hpp"

#include <system_error>

namespace Corvale {

bool SoundFileDevice::add_base_path(const std::filesystem::path& folder) {
  // With a two-character language, a folder path of length 256 is accepted and one of 257 is
  // refused.
  if (folder.native().size() + language_.size() + 1 >= max_path_length) return false;
  base_paths_.push_back(folder);
  return true;
}

std::filesystem::path SoundFileDevice::locate(const std::string& name) const {
  if (name.empty()) return {};
  std::filesystem::path file(name);
  if (!file.has_extension()) file += ".json";
  std::error_code error;
  for (const auto& base : base_paths_) {
    if (!language_.empty()) {
      auto localised = base / language_ / file;
      // Passing an error code keeps a path that cannot be read from throwing; it counts as not
      // found and the search goes on.
      if (std::filesystem::is_regular_file(localised, error)) return localised;
    }
    auto plain = base / file;
    if (std::filesystem::is_regular_file(plain, error)) return plain;
  }
  return {};
}

}  // namespace Corvale
