/*
 * Turns fingers and mouse strokes into moves, turns and changes of size of the background quad.
 * While editing is on, FixedUpdate keeps one routine running for the fingers that are down; it
 * changes the quad step by step and leaves its last change in the momentum fields. Once the
 * fingers lift, StartInertia spends that momentum in the glide routines, if damping is on. The
 * mouse uses the same changing methods but leaves no momentum. Moves and sizes pass through the
 * limits at the end, and a change beyond them is dropped rather than cut short.
 */
#include "core/preferences/preference_setting_com.h"
#include "platform/canvas/rect_transform.h"
#include "platform/device/screen.h"
#include "platform/input/input.h"
#include "platform/rendering/camera.h"
#include "platform/runtime/clock.h"
#include "render/layers/layer_com.h"
#include "scene/quads/archive_quad.h"
#include "scene/quads/quad_com.h"
#include "scene/quads/quad_framing.h"

namespace Kuvo3 {
namespace {

// Metres for each pixel of momentum or of pinch, and each metre that the background is away.
constexpr float moveSpeed = 0.0005f, scaleSpeed = 0.002f;
/// Two fingers that twist by more degrees than this turn the background. Otherwise they resize it.
constexpr float touchEnableAngle = 1.5f;
/// A change of no more pixels than this leaves no momentum.
constexpr float kSlack = 4;
constexpr float kLeastShareInView = 0.3f;
// In multiples of ReferenceSize, not in metres.
constexpr float kSmallestSize = 0.4f, kLargestSize = 10;

bool IsDamped() { return PreferenceSettingCom::Values().isFingerDamp; }
Camera& ViewCamera() { return *World::Com<LayerCom>()->mainCamera(); }
Vec2 ViewSize() { return World::Com<LayerCom>()->GetCurViewSize(); }

// Began, Stationary and Ended all count as rest.
bool IsAtRest(const Touch& touch) { return touch.phase != TouchPhase::Moved && touch.phase != TouchPhase::Cancelled; }

}  // namespace

// Splits a change into size and sign, so that Decay can count down to zero for both directions:
// -12 becomes an amount of 12 and a direction of -1.
void QuadCom::Momentum::Set(float change) {
    amount = std::abs(change);
    direction = Sign(change);
}

void QuadCom::Momentum::Decay(float base) {
    // The base shrinks along with the amount, which would otherwise never quite run out.
    constexpr float kImperceptible = 0.001f;
    // With a base that stays the same, the amount falls by equal steps. If kFixedStep were 0.02,
    // each call would take a fifth of the base, and five calls would use it up.
    amount -= base * Clock::kFixedStep * 10;
    // Also catches an amount that the subtraction took below zero.
    if (amount < kImperceptible) amount = 0;
}

// ---- Gestures

void QuadCom::FixedUpdate() {
    // The gesture helpers use bgQuad without a test, so it is tested here and again in each
    // routine's loop, as it may be deleted between two steps.
    if (isEditing && bgQuad) HandleTouch();
}

void QuadCom::HandleTouch() {
    const int fingers = Input::TouchCount();
    if (fingers == 1 || fingers == 2) {
        // A running routine is left alone. When the number of fingers changes, its own loop ends,
        // and a later step starts the routine for the new number.
        if (!touchCor.IsRunning()) touchCor = StartRoutine(fingers == 1 ? OneFingerTouch() : TwoFingerTouch());
    } else {
        touchCor.Stop();
        if (IsDamped()) StartInertia();
    }
}

Routine QuadCom::OneFingerTouch() {
    Vec2 oldPos0 = Input::Touches()[0].position;
    // Remembers where in the picture the finger landed; otherwise the quad's centre would jump to
    // the finger at the first move.
    GrabAt(oldPos0);
    // A glide left from an earlier stroke would pull against the finger.
    moveCor.Stop();

    while (bgQuad && Input::TouchCount() == 1) {
        const Touch touch = Input::Touches()[0];
        if (touch.phase == TouchPhase::Moved) {
            const Vec2 diff = touch.position - oldPos0;
            // The length decides for both axes together: a step of (3, 4) pixels is 5 long and
            // leaves momentum 3 and 4, while (2, 3) is about 3.6 long and leaves none.
            const bool isFlung = IsDamped() && Length(diff) > kSlack;
            for (const int axis : {0, 1}) moveAcceleration[axis].Set(isFlung ? diff[axis] : 0);
            // Uses the finger's position, not the step's difference, so after refused moves the
            // quad meets the finger again as soon as a position is allowed.
            TryMoveTo(WorldPointUnder(touch.position) - offset);
        }
        oldPos0 = touch.position;
        co_await NextFixedStep();
    }
}

// Watches the line between the two fingers: a change of its direction turns the background, a
// change of its length resizes it. The choice holds until a finger rests, which also makes the
// resting place the new start for that finger.
Routine QuadCom::TwoFingerTouch() {
    enum class Gesture { Undecided, Rotation, Scaling };
    Gesture gesture = Gesture::Undecided;
    Vec2 oldPos[] = {Input::Touches()[0].position, Input::Touches()[1].position};
    float rotateBase = 1, scaleBase = 1;

    while (bgQuad && Input::TouchCount() == 2) {
        const Touch touches[] = {Input::Touches()[0], Input::Touches()[1]};
        for (const int finger : {0, 1}) {
            if (!IsAtRest(touches[finger])) continue;
            oldPos[finger] = touches[finger].position;
            gesture = Gesture::Undecided;
        }

        // Two fingers that move side by side leave this line as it was, so they change nothing.
        const Vec2 before = oldPos[0] - oldPos[1], now = touches[0].position - touches[1].position;
        const bool hasMoved = touches[0].phase == TouchPhase::Moved || touches[1].phase == TouchPhase::Moved;
        if (hasMoved && Distance(before, now) > kSlack) {
            const float angle = SignedAngle(before, now);
            if (gesture == Gesture::Undecided) {
                // The distance between the fingers matters. A sideways shift of 5 pixels turns a
                // line of 100 pixels by about 2.9 degrees, which is a rotation, but one of 400
                // pixels by only 0.7, which is a resize.
                gesture = std::abs(angle) > touchEnableAngle ? Gesture::Rotation : Gesture::Scaling;
            }
            if (gesture == Gesture::Rotation) {
                rotateAcceleration.Set(angle);
                rotateBase = rotateAcceleration.amount;
            } else {
                scaleAcceleration.Set(Length(now) - Length(before));
                scaleBase = scaleAcceleration.amount;
            }
            for (const int finger : {0, 1}) oldPos[finger] = touches[finger].position;
        } else if (hasMoved) {
            // The old positions stay, so that small changes add up.
            rotateAcceleration.amount = scaleAcceleration.amount = 0;
        }

        if (gesture == Gesture::Rotation) {
            RotationStep();
            rotateAcceleration.Decay(rotateBase);
        } else if (gesture == Gesture::Scaling) {
            ScalingStep();
            scaleAcceleration.Decay(scaleBase);
        }
        // Without damping a change is applied just once, in the step that measured it, and nothing
        // is left for inertia.
        if (!IsDamped()) rotateAcceleration.amount = scaleAcceleration.amount = 0;
        co_await NextFixedStep();
    }
}

// ---- Inertia

// Starting afresh in every step makes each routine's decay base the present momentum, so the glide eases out.
void QuadCom::StartInertia() {
    if (rotateAcceleration.amount > 0 || scaleAcceleration.amount > 0) {
        rotateCor.Stop();
        rotateCor = StartRoutine(RotateCor());
    }
    if (moveAcceleration[0].amount > 0 || moveAcceleration[1].amount > 0) {
        moveCor.Stop();
        moveCor = StartRoutine(MoveCor());
    }
}

Routine QuadCom::MoveCor() {
    const Vec2 base{moveAcceleration[0].amount, moveAcceleration[1].amount};
    while (bgQuad && (moveAcceleration[0].amount > 0 || moveAcceleration[1].amount > 0)) {
        for (const int axis : {0, 1}) {
            Momentum& momentum = moveAcceleration[axis];
            // An axis that has run out is skipped while the other glides on.
            if (momentum.amount == 0) continue;
            const Vec3 along = ViewCamera().GetTransform().TransformDirection(axis == 0 ? kRight : kUp);
            // At a distance of 100, a momentum of 10 pixels moves the quad by 100 * 10 * 0.0005 =
            // 0.5 metres. The axes are tried one by one, so a quad stopped at one edge can still
            // slide along it. The momentum decays even when the move is refused.
            TryMoveTo(bgQuad->GetTransform().Position() + along * (bgQuad->distance * momentum.Signed() * moveSpeed));
            momentum.Decay(base[axis]);
        }
        co_await NextFixedStep();
    }
}

Routine QuadCom::RotateCor() {
    // Turning and resizing share this routine; the one that has no momentum is skipped by its step
    // and stays at zero.
    const float rotateBase = rotateAcceleration.amount, scaleBase = scaleAcceleration.amount;
    while (bgQuad && (rotateAcceleration.amount > 0 || scaleAcceleration.amount > 0)) {
        RotationStep();
        rotateAcceleration.Decay(rotateBase);
        ScalingStep();
        scaleAcceleration.Decay(scaleBase);
        co_await NextFixedStep();
    }
}

// ---- The mouse

void QuadCom::HandleMouseEvents() {
    constexpr float kGrowth = 0.01f, kDegrees = 5;
    const Vec2 mouse = Input::PointerPosition();
    // The old position is renewed even without a background, so a later stroke does not start from
    // a stale one. Only the direction of the stroke counts, not its speed.
    const Vec2 direction = Normalize(mouse - std::exchange(oldMousePos, mouse));
    if (!bgQuad) return;

    if (Input::WasPressed(MouseButton::Left)) GrabAt(mouse);
    if (Input::IsHeld(MouseButton::Left)) {
        TryMoveTo(WorldPointUnder(mouse) - offset);
    } else if (Input::IsHeld(MouseButton::Middle)) {
        // Right and up enlarge, left and down shrink, and a stroke exactly down to the right
        // cancels out. At a distance of 100, a stroke straight to the right adds 100 * 0.01 = 1
        // metre.
        TryGrow((direction.x + direction.y) * bgQuad->distance * kGrowth);
    } else if (Input::IsHeld(MouseButton::Right)) {
        Turn(-(direction.x + direction.y) * kDegrees);
    }
}

// ---- Changing the background

void QuadCom::GrabAt(Vec2 screenPoint) { offset = WorldPointUnder(screenPoint) - bgQuad->GetTransform().Position(); }

void QuadCom::TryMoveTo(Vec3 position) {
    if (CheckIsInsideScreen(position, kLeastShareInView)) bgQuad->GetTransform().SetPosition(position);
}

void QuadCom::TryGrow(float metres) {
    Transform& root = bgQuad->GetTransform();
    // The added part is parallel to the present width and height, so the proportions stay, and z
    // is left alone. A scale of (2, 1, 2) has length 3, so 0.3 metres make it (2.2, 1.1, 2).
    const Vec3 scale = root.LocalScale() + ToVec3(Normalize(root.LocalScale()).XY() * metres);
    if (isScaleAble(scale)) root.SetLocalScale(scale);
}

void QuadCom::Turn(float degrees) { bgQuad->GetTransform().Rotate(Quat::AngleAxis(degrees, kForward)); }

void QuadCom::RotationStep() {
    if (rotateAcceleration.amount > 0) Turn(rotateAcceleration.Signed());
}

void QuadCom::ScalingStep() {
    // At a distance of 100, a pinch of 10 pixels asks for 10 * 100 * 0.002 = 2 metres.
    if (scaleAcceleration.amount > 0) TryGrow(scaleAcceleration.Signed() * bgQuad->distance * scaleSpeed);
}

// ---- Limits

Vec3 QuadCom::WorldPointUnder(Vec2 screenPoint) const {
    return ViewCamera().ScreenToWorldPoint(ToVec3(screenPoint, bgQuad->distance));
}

Vec2 QuadCom::ReferenceSize() const {
    const float width = HalfViewHeight(ViewCamera().fieldOfView, bgQuad->distance);
    // With a half height of 50 and an originScale of 3 by 2, the reference is 50 by about 33.3.
    // The division needs an originScale.x other than zero.
    return {width, width * bgQuad->originScale.y / bgQuad->originScale.x};
}

bool QuadCom::CheckIsInsideScreen(Vec3 position, float range) const {
    const Camera& camera = ViewCamera();
    const Transform& root = bgQuad->GetTransform();
    const Vec2 size = root.LocalScale().XY();
    const Vec3 corner = root.Rotation() * ToVec3(size / 2, 0.5f);
    // Looks one equal step beyond the target: for a move from 0 to 3 the picture's extent is
    // measured at 6.
    const Vec3 ahead = position * 2 - root.Position();
    const Vec3 diagonal = camera.WorldToScreenPoint(ahead + corner) - camera.WorldToScreenPoint(ahead - corner);
    Log("{}", diagonal);

    // A picture that is much larger or smaller than the view may leave it further.
    const Vec2 relative = size / ReferenceSize();
    const float area = relative.x * relative.y;
    // The larger of the area and its inverse treats large and small alike: twice the reference
    // size in both directions gives 4, and so does half of it. It never falls below 1.
    return IsEnoughInView(camera.WorldToScreenPoint(position).XY(), Abs(diagonal.XY()), ViewSize(),
                          std::max(area, 1 / area), range);
}

bool QuadCom::isScaleAble(Vec3 scale) const {
    const Vec2 relative = scale.XY() / ReferenceSize();
    // Both sides must fit, limits included. With a reference width of 50, the width may run from
    // 20 to 500.
    return std::min(relative.x, relative.y) >= kSmallestSize && std::max(relative.x, relative.y) <= kLargestSize;
}

Vec3 QuadCom::CaculateScreenPos(float x, float y) const {
    // The view lies centred on the screen: with a screen of 1920 by 1080 and a view of 1600 by
    // 900, the view's (0, 0) is the screen's (160, 90).
    return ToVec3(Vec2{x, y} + (ToVec2(Screen::Get().size) - ViewSize()) / 2);
}

}  // namespace Kuvo3
