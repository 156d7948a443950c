/*
 * Shows a list of textures in turn on a raw image. FixedUpdate counts steps in `cur`, and
 * ChnageFrame puts up the page at `index` and advances it.
 */
#include "scene/behaviours/test_2d_animator.h"

#include "core/world/ring.h"
#include "platform/canvas/picture.h"
#include "platform/scene/fields.h"

namespace Kuvo3 {
namespace {

constexpr int kStepsPerPage = 4;

}  // namespace

void Test2DAnimator::OnStart() {
    Ring::Get().AddGoEntity(GetObject());
    display = GetComponent<RawImage>();
    if (!display || list.empty()) return LogWarning("The flip-book \"{}\" has nothing to show", GetName());
    display->texture = list.front();
}

void Test2DAnimator::Play() {
    stop = false;
    index = 0;
}

void Test2DAnimator::FixedUpdate() {
    if (stop) return;
    // `cur` runs from 0 to `max` inclusive. With 50, pages turn at 4, 8 and so on to 48, then at
    // 0, just three steps later.
    cur = cur < max ? cur + 1 : 0;
    if (cur % kStepsPerPage == 0) ChnageFrame();
}

void Test2DAnimator::ChnageFrame() {
    if (!display || list.empty()) return;
    if (index >= list.size()) index = 0;
    display->texture = list[index++];
}

void Test2DAnimator::Describe(Fields& fields) {
    fields("list", list);
    fields("max", max);
}

}  // namespace Kuvo3
