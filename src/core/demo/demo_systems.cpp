/*
 * Each system queries the ring by component types and changes what matches, with tags narrowing
 * the choice. A click moves `TestHitTag` to an object it hits, and `TestSystemOnUpdateB` turns the
 * boxes that carry it.
 */
#include "core/demo/demo_systems.h"

#include "platform/input/input.h"
#include "platform/physics/raycast.h"
#include "platform/rendering/camera.h"

namespace Orvex::Test {
namespace {

// With no tags, every entity with a transform and a box matches. The angle is per call, not per
// second: at 2 degrees, 60 calls turn a box by 120.
template <class... Tags>
void TurnBoxes(float degrees) {
    Ring::Get().Execute<Tags..., Transform, BoxCollider>([degrees](Tags&..., Transform& transform, BoxCollider& box) {
        transform.Rotate(Quat::Euler(degrees, 0, 0));
        box.isTrigger = true;
    });
}

/// Without a main camera to look through, a click hits nothing.
void Click(Vec2 screenPoint) {
    const Ref<Camera> camera = Camera::Main();
    if (!camera) return;
    Ring& ring = Ring::Get();
    // The tag is taken from its earlier holders before each hit gets it, so of several hits the
    // last one keeps it. A click that hits nothing leaves it where it was.
    for (const RayHit& hit : RaycastAll(camera->ScreenPointToRay(screenPoint))) {
        Log("{}", hit.collider->GetName());
        ring.Execute<GoEntity, TestHitTag>(
            [&ring](GoEntity& entity, TestHitTag&) { ring.RemoveComponent<TestHitTag>(entity); });
        ring.AddGoComponent<TestHitTag>(hit.collider->GetObject());
    }
}

}  // namespace

void TestSystemOnUpdate::OnUpdate() { TurnBoxes<>(speed); }
void TestSystemOnUpdateA::OnUpdate() { TurnBoxes<TestScaleTag>(speed); }
void TestSystemOnUpdateB::OnUpdate() { TurnBoxes<TestHitTag>(speed); }

void TestSystemOnOnce::OnUpdate() {
    Ring::Get().Execute<TestScaleTag, Transform>([this](TestScaleTag&, Transform& transform) {
        transform.SetLocalScale({1, scale, 1});
    });
}

void TestSystemMainCamera::OnUpdate() {
    Ring::Get().Execute<GoEntity, Camera, Transform>([this](GoEntity&, Camera& camera, Transform& transform) {
        // Without a main camera the pointer is null and no camera matches.
        if (&camera == Camera::Main().Get()) transform.SetLocalScale({1, scale, 1});
    });
}

// The first finger counts as the left button, so this covers taps too.
void TestSystemTouchInput::OnUpdate() {
    if (Input::WasReleased(MouseButton::Left)) Click(Input::PointerPosition());
}

}  // namespace Orvex::Test
