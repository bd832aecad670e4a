#pragma once
// Decodes image files (PNG, also JPEG/TGA/BMP) into RGBA8 textures.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/render/resources.h"

namespace plat {

// Fills width, height and rgba (rows top to bottom); false when the file is
// missing or is not an image. `out` is left untouched on failure.
bool load_image_file(const std::string& path, Texture& out);
bool decode_image(const std::uint8_t* data, std::size_t size, Texture& out);
// As load_image_file, but a whole PNG (every chunk there, up to its end) is
// only measured: its bytes wait in `encoded` for the first pixels() call.
bool load_image_file_deferred(const std::string& path, Texture& out);

// The next mip level of an 8-bit image of `channels` bytes a texel: half the
// size (never below 1), each texel the mean of the 2 x 2 texels it covers;
// an odd last row or column folds into the texels beside it.
void half_size(const std::uint8_t* pixels, int width, int height, int channels, std::vector<std::uint8_t>& out,
               int& out_width, int& out_height);

}  // namespace plat
