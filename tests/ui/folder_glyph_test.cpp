// The button picture and its disabled copy.
#include "ui/folder_glyph.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>

namespace {

bool Opaque(std::uint32_t argb) { return (argb >> 24) != 0; }
bool Grey(std::uint32_t argb) {
  const unsigned r = argb >> 16 & 0xFF, g = argb >> 8 & 0xFF, b = argb & 0xFF;
  return r == g && g == b;
}

TEST(FolderGlyph, DisabledCopyIsAColourlessOutlineOfThePicture) {
  const vcl::Glyph picture = OpenFolderGlyph();
  const vcl::Glyph disabled = DisabledOutlineOf(picture);
  int coloured = 0, drawn = 0;
  for (int y = 0; y < vcl::Glyph::kSize; ++y) {
    for (int x = 0; x < vcl::Glyph::kSize; ++x) {
      if (Opaque(picture.At(x, y)) && !Grey(picture.At(x, y))) ++coloured;
      const std::uint32_t p = disabled.At(x, y);
      if (!Opaque(p)) continue;
      ++drawn;
      EXPECT_TRUE(Grey(p)) << x << "," << y;
      // Every pixel of the copy lies on the picture or just below-right of it.
      EXPECT_TRUE(Opaque(picture.At(x, y)) || (x > 0 && y > 0 && Opaque(picture.At(x - 1, y - 1))))
          << x << "," << y;
    }
  }
  EXPECT_GT(coloured, 50);  // a yellow folder, not a grey one
  EXPECT_GT(drawn, 30);
  // The inside of the folder is left out of the outline.
  EXPECT_FALSE(Opaque(disabled.At(8, 11)));
  EXPECT_TRUE(Opaque(picture.At(8, 11)));
}

TEST(FolderGlyph, DisabledCopyTakesTheColoursItIsGiven) {
  // The classic scheme's grey and white by default, a high-contrast
  // scheme's pair when the system has one.
  const vcl::Glyph picture = OpenFolderGlyph();
  struct Case { const char* scheme; OutlineColours colours; } cases[] = {
      {"system", SystemOutlineColours()},
      {"high contrast", {0xFF00FF00, 0xFF000000}},
  };
  for (const Case& c : cases) {
    const vcl::Glyph disabled = DisabledOutlineOf(picture, c.colours);
    int shadow = 0, highlight = 0;
    for (std::uint32_t p : disabled.pixels) {
      if (!Opaque(p)) continue;
      shadow += p == c.colours.shadow;
      highlight += p == c.colours.highlight;
      EXPECT_TRUE(p == c.colours.shadow || p == c.colours.highlight) << c.scheme << " " << std::hex << p;
    }
    EXPECT_GT(shadow, 30) << c.scheme;
    EXPECT_GT(highlight, 5) << c.scheme;
  }
  const OutlineColours system = SystemOutlineColours();
  const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
  EXPECT_EQ(system.shadow,
            0xFF000000u | GetRValue(shadow) << 16 | GetGValue(shadow) << 8 | GetBValue(shadow));
  EXPECT_EQ(system.highlight >> 24, 0xFFu);
}

}  // namespace
