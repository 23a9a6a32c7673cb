// The picture of SpeedButton1: an open yellow folder with a page coming out
// of it, and the grey outline copy shown while the button is disabled. Drawn
// here from a pixel map of our own. The picture keeps its colours in every
// colour scheme, as pictures on buttons do; the disabled copy takes the
// scheme's.
#pragma once

#include "ui/vcl/glyph.h"

#include <cstdint>

vcl::Glyph OpenFolderGlyph();

// The two colours of a disabled picture, as 0xAARRGGBB.
struct OutlineColours {
  std::uint32_t shadow;
  std::uint32_t highlight;
};
// The colour scheme's button shadow and highlight, which the system draws
// disabled pictures in: grey and white in the classic scheme, and whatever
// stands out in a high-contrast one.
OutlineColours SystemOutlineColours();

// The dark outline of `glyph` in the shadow colour, with a copy in the
// highlight colour one pixel down and to the right where the shadow leaves
// room, everything else transparent: the usual look of a disabled button
// picture.
vcl::Glyph DisabledOutlineOf(const vcl::Glyph& glyph,
                             const OutlineColours& colours = SystemOutlineColours());
