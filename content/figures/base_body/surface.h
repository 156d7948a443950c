#pragma once

#include "content/figures/skeleton.h"
#include "content/modelling/cage.h"

// The neutral surface of the editable base body, with weights for `HumanSkeleton`. Clothes and hair are fitted to it.

namespace content::base_body {

/// The materials of its faces.
enum SurfacePart {
    kBodySkin,
    kFaceSkin,
    kMouth,
    kTeeth,
    kTongue,
    kEyeWhite,
    kLeftIris,
    kRightIris,
    kBrow,
    kEyeline,
    kPartCount
};

/// How the lids and brows stand, in metres or from 0 to 1. Any setting gives the same points and faces.
struct EyePose {
    float closed = 0;     ///< 1 brings the upper lid down on the lower one; below 0 it opens wide.
    float squint = 0;     ///< 1 lifts the lower lid to an arch.
    Vec2 innerBrow = {};  ///< Outwards and up.
    Vec2 outerBrow = {};

    bool operator==(const EyePose&) const = default;
};

/// The two forms of the trunk. Both have the same points and faces in the same order, so that the head, its
/// expressions, the body sliders and the clothes fit either; only where the points stand differs.
enum class BodyForm {
    Female,  ///< Breasts, a narrow waist and full hips; painted with a sports top and shorts.
    Male,    ///< A flat chest with its muscles, a straighter waist and narrower hips; painted with shorts alone.
};

/// From the soles to the base of the neck, where it is open. The points of `WholeSurface` begin with these.
const Shape& BodySurface(BodyForm form = BodyForm::Female);

/// Body and head as one skin, together with the ears, eyes, brows, teeth and tongue.
Shape WholeSurface(const EyePose& eyes = {}, BodyForm form = BodyForm::Female);

/// The weights of a place on the trunk, the neck or the skull, on the side of +x.
Weights TrunkWeights(Vec3 position);
/// The same for the right leg and its foot.
Weights LegWeights(Vec3 position);

/// The joint of `HumanSkeleton`, and where it rests.
int JointOf(HumanBone bone);
Vec3 PositionOf(HumanBone bone);

/// The shape and its mirror image, whose texture coordinates mirror about u = 0.5.
Shape BothSides(const Shape& rightHalf);

/// A ring around the trunk or the head, which may tilt and bend as a jaw line or a belt does.
struct Girth {
    Vec2 front;  ///< Height and z on the centre line.
    Vec3 side;
    Vec2 back;
    float frontFullness = 0;  ///< 0 is an ellipse, 0.25 has shoulders like a box, and -0.3 is the point of an egg.
    float backFullness = 0;

    /// From 0 degrees in front over the right side to 180 behind.
    Vec3 At(float degrees) const;
};

/// Where the face's features lie: x on its right side, and height.
inline constexpr Vec2 kEyeCentre{0.0345f, 1.5005f}, kMouthCorner{0.0165f, 1.4412f}, kNoseTip{0, 1.4675f};

/// The height at which the closed lips meet.
float MouthLine(float x);

/// The point of the face's skin that is seen there from the front.
Vec3 OnFace(Vec2 place);

}  // namespace content::base_body
