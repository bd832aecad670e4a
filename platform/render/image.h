#pragma once
// Decodes image files (PNG, also JPEG/TGA/BMP) into RGBA8 textures.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/render/resources.h"

namespace plat {

// Fills width, height and rgba (rows top to bottom); false when the file is
// missing or is not an image. `out` is left untouched on failure.
bool load_image_file(const std::string& path, Texture& out);
bool decode_image(const std::uint8_t* data, std::size_t size, Texture& out);
// As load_image_file, but a whole PNG (every chunk there, up to its end) is
// only measured: its bytes wait in `encoded` for the first pixels() call.
bool load_image_file_deferred(const std::string& path, Texture& out);

}  // namespace plat
