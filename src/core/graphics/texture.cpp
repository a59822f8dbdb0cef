/*
 * Turns an encoded image file into a single-level 2D texture. The bytes are read into memory,
 * decoded by SOIL, checked against the driver's limits, flipped and uploaded, and then the
 * sampling state is set. A failure in reading, decoding or the size check returns null before any
 * GL object exists, with the reason in the result string. A GL context with direct state access
 * must be current on the calling thread.
 */
#include "core/graphics/texture.hpp"

#include <GL/glew.h>
#include <SOIL/SOIL.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <vector>

namespace Corvale {

namespace {

struct PixelLayout {
  GLenum internal_format;
  GLenum format;
};

// SOIL's upload used luminance formats for one and two channels; a core context has
// none, so grey pictures are red textures read back through a swizzle.
PixelLayout layout_for(int channels) {
  switch (channels) {
    case 1: return {GL_R8, GL_RED};
    case 2: return {GL_RG8, GL_RG};
    case 3: return {GL_RGB8, GL_RGB};
    default: return {GL_RGBA8, GL_RGBA};
  }
}

// Makes grey pictures sample like RGBA ones. One channel reads as (r, r, r, 1); with two, the
// second is alpha, so a stored (200, 128) samples as (200, 200, 200, 128). Three and four channels
// keep the default mapping.
void set_grey_swizzle(GLuint id, int channels) {
  if (channels == 1) {
    const GLint swizzle[4] = {GL_RED, GL_RED, GL_RED, GL_ONE};
    glTextureParameteriv(id, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
  } else if (channels == 2) {
    const GLint swizzle[4] = {GL_RED, GL_RED, GL_RED, GL_GREEN};
    glTextureParameteriv(id, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
  }
}

// Reverses the row order in place, because GL takes the first uploaded row as the bottom one while
// the decoder puts the top one first. With height 5, rows 0 and 4 and rows 1 and 3 are swapped,
// and row 2 stays.
void flip_rows(unsigned char* pixels, int width, int height, int channels) {
  const std::size_t row = static_cast<std::size_t>(width) * static_cast<std::size_t>(channels);
  for (int top = 0, bottom = height - 1; top < bottom; ++top, --bottom) {
    std::swap_ranges(pixels + row * static_cast<std::size_t>(top), pixels + row * static_cast<std::size_t>(top + 1),
                     pixels + row * static_cast<std::size_t>(bottom));
  }
}

bool read_bytes(const std::filesystem::path& file, std::vector<unsigned char>& bytes) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

}  // namespace

std::shared_ptr<Texture> Texture::load_file(const std::string& name, const std::filesystem::path& file,
                                            std::string& result) {
  std::vector<unsigned char> bytes;
  if (!read_bytes(file, bytes)) {
    result = "Unable to open file";
    return nullptr;
  }
  int width = 0, height = 0, channels = 0;
  unsigned char* pixels = SOIL_load_image_from_memory(bytes.data(), static_cast<int>(bytes.size()), &width, &height,
                                                      &channels, SOIL_LOAD_AUTO);
  if (!pixels) {
    result = SOIL_last_result();
    return nullptr;
  }
  result = "Image loaded";

  GLint max_size = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &max_size);
  // Must come before the flip and the storage call, which rely on positive sizes and one to four
  // channels. This exit has to free the decoded pixels itself.
  if (width <= 0 || height <= 0 || channels < 1 || channels > 4 || width > max_size || height > max_size) {
    SOIL_free_image_data(pixels);
    result = "Image size or channel count not supported by the driver";
    return nullptr;
  }

  flip_rows(pixels, width, height, channels);
  PixelLayout layout = layout_for(channels);
  auto texture = std::make_shared<Texture>();
  texture->name = name;
  glCreateTextures(GL_TEXTURE_2D, 1, &texture->id);
  // Immutable storage: size and format are fixed from here on, and only the contents can be
  // replaced.
  glTextureStorage2D(texture->id, 1, layout.internal_format, width, height);
  // Rows of one- and three-channel pictures are not 4-byte aligned.
  GLint old_alignment = 4;
  glGetIntegerv(GL_UNPACK_ALIGNMENT, &old_alignment);
  // With an alignment of 4, a 5-pixel RGB row of 15 bytes would be read as 16, shifting every
  // later row further. The setting belongs to the context, so the old value is put back after the
  // upload.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTextureSubImage2D(texture->id, 0, 0, 0, width, height, layout.format, GL_UNSIGNED_BYTE, pixels);
  glPixelStorei(GL_UNPACK_ALIGNMENT, old_alignment);
  SOIL_free_image_data(pixels);

  set_grey_swizzle(texture->id, channels);
  // SOIL's defaults for a texture without mipmaps: without a non-mipmap minifying filter
  // the texture would be incomplete and sample black.
  glTextureParameteri(texture->id, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTextureParameteri(texture->id, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTextureParameteri(texture->id, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTextureParameteri(texture->id, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // These record the parameters just set on the GL object, so they must change together with the
  // calls above.
  texture->applied_wrap = GL_CLAMP_TO_EDGE;
  texture->applied_filter = GL_LINEAR;

  glGetTextureLevelParameteriv(texture->id, 0, GL_TEXTURE_WIDTH, &texture->width);
  glGetTextureLevelParameteriv(texture->id, 0, GL_TEXTURE_HEIGHT, &texture->height);
  return texture;
}

}  // namespace Corvale
