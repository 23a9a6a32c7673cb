// A small picture for a button: 16 x 16 pixels of 0xAARRGGBB, row by row from
// the top, alpha not premultiplied.
#pragma once

#include <array>
#include <cstdint>

namespace vcl {

struct Glyph {
  static constexpr int kSize = 16;
  std::array<std::uint32_t, kSize * kSize> pixels{};

  std::uint32_t At(int x, int y) const { return pixels[std::size_t(y * kSize + x)]; }
  std::uint32_t& At(int x, int y) { return pixels[std::size_t(y * kSize + x)]; }
};

}  // namespace vcl
