// The picture of SpeedButton1: an open yellow folder with a page coming out
// of it, and the grey outline copy shown while the button is disabled. Drawn
// here from a pixel map of our own.
#pragma once

#include "ui/vcl/glyph.h"

vcl::Glyph OpenFolderGlyph();

// The dark outline of `glyph` in grey, with a white copy one pixel down and to
// the right where the grey leaves room, everything else transparent: the
// usual look of a disabled button picture.
vcl::Glyph DisabledOutlineOf(const vcl::Glyph& glyph);
