#pragma once

#include <vector>

#include "core/prelude.h"

namespace platform {
class RawImage;
class Texture;
}  // namespace platform

namespace Kuvo3 {

/// A flip-book on its object's raw image, which turns a page on every fourth fixed step. It joins ring 0, where the
/// world-line control finds it, and stands still until it is resumed.
class Test2DAnimator final : public Component {
public:
    std::vector<Shared<Texture>> list;
    int max = 50;  ///< After this many steps the count starts again, which also turns a page.

    /// From the first page.
    void Play();
    void Pause() { stop = true; }
    void Resume() { stop = false; }

    void Describe(Fields& fields) override;

private:
    void OnStart() override;
    void FixedUpdate() override;
    void ChnageFrame();

    Ref<RawImage> display;
    bool stop = true;
    int cur = 0;
    size_t index = 0;  // The page to show next.
};

}  // namespace Kuvo3
