#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace Corvale {

// How the sound engine finds its files: the folders it was given, searched in the
// order they were added, each first in its subfolder for the current language.
class SoundFileDevice {
 public:
  // Longest base path, counted with the language and a separator, that is kept.
  static constexpr std::size_t max_path_length = 260;

  // False (and nothing added) when the folder and the language would be too long.
  bool add_base_path(const std::filesystem::path& folder);
  void set_language(const std::string& language) { language_ = language; }
  const std::string& language() const { return language_; }
  const std::vector<std::filesystem::path>& base_paths() const { return base_paths_; }
  void clear() { base_paths_.clear(); }

  // The first existing file of that name; empty when none is found. A name without
  // an extension is a bank's name and gets ".json".
  std::filesystem::path locate(const std::string& name) const;

 private:
  std::vector<std::filesystem::path> base_paths_;
  std::string language_;
};

}  // namespace Corvale
