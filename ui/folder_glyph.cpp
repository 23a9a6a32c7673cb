/*
 * Draws the open-folder picture from a character map and derives its disabled look.
 * OpenFolderGlyph turns each map character into an ARGB pixel; DisabledOutlineOf takes such a
 * glyph, keeps only what IsDark accepts and recolours it with the shadow and highlight colours it
 * is given.
 */
#include "ui/folder_glyph.h"

#include <windows.h>

#include <cstdint>

namespace {

// k outline, y folder, Y folder in shade, w page, g lines on the page.
constexpr const char* kOpenFolder[vcl::Glyph::kSize] = {
    "................",
    "......kkkkkkk...",
    "......kwwwwwk...",
    "......kwgggwkk..",
    ".kkkk.kwwwwwwk..",
    "kyYYykkwggggwk..",
    "kyYYYYkwwwwwwk..",
    "kyYYYYkwggggwk..",
    "kyYYkkkkkkkkkkkk",
    "kyYkyyyyyyyyyyyk",
    "kyYkyyyyyyyyyyk.",
    "kykyyyyyyyyyyyk.",
    "kykyyyyyyyyyyk..",
    "kkyyyyyyyyyyyk..",
    "kkkkkkkkkkkkk...",
    "................",
};

std::uint32_t ColourOf(char c) {
  switch (c) {
    case 'k': return 0xFF604800;
    case 'y': return 0xFFFFE070;
    case 'Y': return 0xFFD8A820;
    case 'w': return 0xFFFFFFFF;
    case 'g': return 0xFF8090A0;
    default: return 0x00000000;
  }
}

// Weighs the channels by perceived brightness. The outline 'k' gives (96*30 + 72*59 + 0*11) / 100
// = 71, below 128, so it is dark; the line colour 'g' gives 140 and is not. Mostly transparent
// pixels are ruled out first, or 0x00000000 would count as black.
bool IsDark(std::uint32_t argb) {
  if ((argb >> 24) < 0x80) return false;
  const unsigned r = argb >> 16 & 0xFF, g = argb >> 8 & 0xFF, b = argb & 0xFF;
  return (r * 30 + g * 59 + b * 11) / 100 < 0x80;
}

// An opaque 0xAARRGGBB pixel of a COLORREF (0x00BBGGRR).
std::uint32_t Opaque(COLORREF c) {
  return 0xFF000000u | std::uint32_t(GetRValue(c)) << 16 | std::uint32_t(GetGValue(c)) << 8 |
         GetBValue(c);
}

}  // namespace

OutlineColours SystemOutlineColours() {
  return OutlineColours{Opaque(GetSysColor(COLOR_BTNSHADOW)), Opaque(GetSysColor(COLOR_BTNHIGHLIGHT))};
}

vcl::Glyph OpenFolderGlyph() {
  vcl::Glyph glyph;
  for (int y = 0; y < vcl::Glyph::kSize; ++y) {
    for (int x = 0; x < vcl::Glyph::kSize; ++x) glyph.At(x, y) = ColourOf(kOpenFolder[y][x]);
  }
  return glyph;
}

vcl::Glyph DisabledOutlineOf(const vcl::Glyph& glyph, const OutlineColours& colours) {
  constexpr int n = vcl::Glyph::kSize;
  vcl::Glyph outline;
  for (int y = 0; y < n; ++y) {
    for (int x = 0; x < n; ++x) {
      if (IsDark(glyph.At(x, y))) {
        outline.At(x, y) = colours.shadow;
        // A dark neighbour gets its own shadow later, so only others take the highlight.
        if (x + 1 < n && y + 1 < n && !IsDark(glyph.At(x + 1, y + 1))) {
          outline.At(x + 1, y + 1) = colours.highlight;
        }
      }
    }
  }
  return outline;
}
