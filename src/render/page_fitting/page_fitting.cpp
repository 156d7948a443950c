/*
 * Turns a page's size into a centred rectangle on the screen, keeping no state between calls.
 * `Fit` scales the page to a box that is a share of the screen, a tablet may then adjust that
 * size, and `Centred` places and logs it. On a landscape tablet the enlargement comes before the
 * margin, which is measured on the enlarged size.
 */
#include "render/page_fitting/page_fitting.h"

namespace Kuvo3 {
namespace {

struct Size {
    float width, height;
};

/// The page's aspect in a box of the screen.
Size Fit(int w, int h, float boxWidth, float boxHeight) {
    const float aspect = h == 0 ? 0 : static_cast<float>(w) / static_cast<float>(h);
    // A page wider in shape than the box takes its full width: 2000 by 1000 in 820 by 840 becomes
    // 820 by 410. Any other takes the full height.
    if (boxHeight > 0 && aspect > boxWidth / boxHeight) return {boxWidth, aspect > 0 ? boxWidth / aspect : 0};
    return {aspect * boxHeight, boxHeight};
}

/// A tablet shows the page 9 per cent larger while one side still stays inside the screen.
Size Enlarged(Size size, const PageScreen& screen) {
    const Size candidate{1.09f * size.width, 1.09f * size.height};
    return candidate.width < screen.width || candidate.height < screen.height ? candidate : size;
}

/// Keeps 50 pixels clear of each side of the screen in turn, with the aspect kept.
Size KeptClear(Size size, const PageScreen& screen) {
    // The 50 pixels come off the page's own side: on a screen 1000 wide, 991.9 by 495.95 becomes
    // 941.9 by 470.95. The height test then sees the reduced height.
    if (size.width > screen.width - 50) size = {size.width - 50, size.height * (1 - 50 / size.width)};
    if (size.height > screen.height - 50) size = {size.width * (1 - 50 / size.height), size.height - 50};
    return size;
}

Rect Centred(Size size, const PageScreen& screen) {
    const Rect rect{(screen.width - size.width) / 2, (screen.height - size.height) / 2, size.width, size.height};
    Log("Page: ({}, {}) {} x {}", rect.x, rect.y, rect.width, rect.height);
    return rect;
}

}  // namespace

Rect ResizePagesizePortrait(int w, int h, const PageScreen& screen) {
    Log("Resize Portrait: {} {} Screen[{}, {}]", w, h, screen.width, screen.height);
    Size size = Fit(w, h, 0.82f * screen.width, 0.84f * screen.height);
    if (screen.isPad) size = Enlarged(size, screen);
    return Centred(size, screen);
}

Rect ResizePagesizeLandscape(int w, int h, const PageScreen& screen) {
    Log("Resize Landscape: {} {}", w, h);
    Size size = Fit(w, h, 0.91f * screen.width, 0.82f * screen.height);
    if (screen.isPad) size = KeptClear(Enlarged(size, screen), screen);
    return Centred(size, screen);
}

Rect ResizePagesizeLandscape2(int w, int h, const PageScreen& screen) {
    Log("Resize Landscape: {} {}", w, h);
    Size size = Fit(w, h, 0.91f * screen.width, 0.82f * screen.height);
    if (screen.isPad) size = KeptClear(size, screen);
    return Centred(size, screen);
}

Rect ResizePagesize(int w, int h, const PageScreen& screen) {
    // A square screen counts as portrait.
    return screen.height >= screen.width ? ResizePagesizePortrait(w, h, screen) : ResizePagesizeLandscape(w, h, screen);
}

}  // namespace Kuvo3
