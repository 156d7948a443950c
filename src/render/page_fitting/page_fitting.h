#pragma once

#include "core/prelude.h"
#include "platform/math/shapes.h"

namespace Kuvo3 {

/// The screen that a page is fitted onto: its size in pixels, and whether it is a tablet's, which may show the page
/// a little larger.
struct PageScreen {
    float width = 0, height = 0;
    bool isPad = false;
};

// Where a painting page of `w` by `h` pixels lies on the screen: as large as fits in the middle 82 by 84 per cent of
// a portrait screen, or 91 by 82 per cent of a landscape one, with its own aspect, centred. The rectangle's x and y
// are its corner nearest the screen's origin.

Rect ResizePagesizePortrait(int w, int h, const PageScreen& screen);
/// On a tablet the page also keeps 50 pixels clear of the screen's width and then of its height.
Rect ResizePagesizeLandscape(int w, int h, const PageScreen& screen);
/// The landscape rule without the tablet's enlargement.
Rect ResizePagesizeLandscape2(int w, int h, const PageScreen& screen);
/// By the screen's orientation.
Rect ResizePagesize(int w, int h, const PageScreen& screen);

}  // namespace Kuvo3
