#pragma once

#include <filesystem>
#include <string>

namespace Corvale::testing {

// Points HOME and the XDG folders at a fresh temporary folder for the lifetime of the
// object, so no test touches the real home folder; the cached path roots are reset.
class TempHome {
 public:
  TempHome();
  ~TempHome();
  TempHome(const TempHome&) = delete;
  TempHome& operator=(const TempHome&) = delete;

  const std::filesystem::path& path() const { return root_; }
  // The per-user save folder under it: XDG_DATA_HOME/Orvane/Corvale.
  std::filesystem::path save_folder() const { return root_ / "data" / "Orvane" / "Corvale"; }

 private:
  std::filesystem::path root_;
  std::string old_home_, old_data_, old_config_, old_documents_, old_desktop_;
  bool had_home_ = false, had_data_ = false, had_config_ = false, had_documents_ = false, had_desktop_ = false;
};

}  // namespace Corvale::testing
