#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace Corvale {

// A loaded picture: the GL texture and the size of its only level.
struct Texture {
  std::string name;
  uint32_t id = 0;
  int32_t width = 0;
  int32_t height = 0;
  // The wrap mode and magnification filter the GL texture has now (-1: not known),
  // so that draws set them only when they change.
  int32_t applied_wrap = -1;
  int32_t applied_filter = -1;

  // Decodes the image file and uploads it with its bottom row first, so that v = 1 is
  // the top of the picture. Empty on failure, with the reason in `result`; on success
  // `result` is "Image loaded".
  static std::shared_ptr<Texture> load_file(const std::string& name, const std::filesystem::path& file,
                                            std::string& result);
};

}  // namespace Corvale
