/*
 * Builds the right arm and right leg of a mannequin from carved solids. Each piece is drawn around
 * its own joint, then AtJoint moves it into place and ties it to that joint, and RightArm and
 * RightLeg gather the results. A piece brings the ball for the joint it hangs from, and that ball
 * also takes in the end of the piece before it: the forearm's ball hides the end of the upper arm.
 * Digits and the thumb's root measure the skeleton, while the larger pieces have fixed lengths
 * that must be edited along with it.
 */
#include "content/figures/mannequin/pieces.h"
#include "content/modelling/carving.h"
#include "content/modelling/solids.h"

// Every piece ends inside a ball that is centred on its joint, so that no rotation can open a gap.

namespace content::mannequin {
namespace {

using enum HumanBone;

/// Rounds the rim with which a piece meets a ball.
constexpr End kRim{6, 0.8f, 2};

/// A piece that is drawn with its joint as the origin.
Shape AtJoint(Shape piece, const Skeleton& skeleton, int joint) {
    // Positions are added without scaling, so the skeleton must use the same unit as the measures
    // in this file.
    return BoundTo(Placed(std::move(piece), skeleton.joints[joint].position), joint);
}

// All radii are equal, so turning the ball changes only where its poles and facets lie, not its
// form.
Shape Ball(float radius, int sides, Vec3 eulerDegrees = {}) {
    return WithMaterial(Placed(Ellipsoid({}, kOne * radius, sides), {}, eulerDegrees), kCherry);
}

/// One bone of a finger or a toe: a small ball, and a peg that tapers to the next ball or to a rounded tip.
Shape Phalanx(Vec3 reach, float from, float to, bool isLast, int sides) {
    const auto round = [](float at, float radius) { return Slice{at, {-radius, radius}, {-radius, radius}}; };
    // The rim is used at both ends of an inner bone, so its depth follows the thicker end.
    const End rim{from * 0.22f, 0.7f, 1}, tip{to * 1.1f, 0, 3};
    // The last bone stops short by the depth of its tip, so the rounded end lands on the full
    // reach. Others stop just before the next joint: with a reach of 30 and `to` at 9, the last
    // slice is at 26.76, well inside the next ball of radius 8.73.
    const float length = Length(reach), end = isLast ? length - tip.depth : length - to * 0.36f;
    Shape bone = Carved({.sides = sides, .start = rim, .finish = isLast ? tip : rim},
                        {round(from * 0.36f, from), round(end, to)});
    // Slightly thinner than the peg, so it stays under the surface. Where the peg starts, 0.36 of
    // the radius from the centre, the ball is only 0.90 of the radius wide.
    bone += Ball(from * 0.97f, sides);
    // The bone is drawn along the up axis and turned, ball included, only once it is complete.
    return Transformed(std::move(bone), Mat4::Rotate(Quat::FromTo(kUp, reach)));
}

/// The bones from `joint` on along its line of children. `radii` has one more entry than there are bones.
Shape Digit(const Skeleton& skeleton, int joint, const std::vector<float>& radii, int sides = 10) {
    // Three radii make two bones. Each radius is the end of one bone and the start of the next, so
    // the widths meet at the joints.
    Shape digit;
    for (size_t i = 1; i < radii.size(); ++i) {
        // Takes the first joint in the list whose parent is this one. Each joint passed on the way
        // must have a child, so the last bone too needs a joint at its tip.
        const auto next = std::ranges::find(skeleton.joints, joint, &Joint::parent);
        const Vec3 reach = next->position - skeleton.joints[joint].position;
        digit += AtJoint(Phalanx(reach, radii[i - 1], radii[i], i + 1 == radii.size(), sides), skeleton, joint);
        joint = static_cast<int>(next - skeleton.joints.begin());
    }
    return digit;
}

/// The cap of the shoulder reaches over the ball on the outside.
Shape UpperArm() {
    // The four numbers that end a slice shift it along the axis, side by side. Here -24 draws the
    // upper edge back from 28 to 4, over the ball. At 28 the ball is about 36.5 in radius and the
    // slice at least 39, so the sleeve encloses it.
    return Carved({Along::X, 20, 22, kRim, kRim}, {
                                                      {28, {-39, 50}, {-47, 47}, 2, 0, {10, -24, -8, -8}},
                                                      {66, {-42, 51}, {-49, 49}, 2, 0, {2, -12, -2, -2}},
                                                      {122, {-41, 39}, {-45, 41}},
                                                      {172, {-37, 35}, {-43, 43}},
                                                      {228, {-33, 32}, {-37, 30}},
                                                      {260, {-31, 31}, {-36, 23}, 2, 0, {0, 0, 6, -6}},
                                                  }) += Ball(46, 20, {0, 0, 90});
}

Shape Forearm() {
    // The first slice is as wide as the ball, 31, but lies 19 out, where the ball has narrowed to
    // about 24.5. The ball therefore shows only at the elbow.
    return Carved({Along::X, 20, 22, kRim, {4, 0.8f, 2}}, {
                                                              {19, {-31, 31}, {-31, 31}, 2, 0, {0, 0, -6, 6}},
                                                              {62, {-34, 36}, {-36, 40}},
                                                              {120, {-28, 29}, {-28, 35}},
                                                              {180, {-20, 20}, {-20, 30}, 2.1f},
                                                              {227, {-17, 17}, {-17, 29}, 2.3f},
                                                          }) += Ball(31, 16, {0, 0, 90});
}

Shape Palm() {
    // Starts at 12, inside the wrist, which reaches to 19 along the arm.
    const Shape block =
        Carved({Along::X, 20, 13, {4, 0.7f, 2}, {5, 0.75f, 2}}, {
                                                                    {12, {-16, 15}, {-24, 24}, 2.3f},
                                                                    {34, {-18, 15}, {-35, 31}, 2.6f},
                                                                    {62, {-14, 13}, {-39, 38}, 3},
                                                                    {84, {-11, 11}, {-38, 39}, 3.4f, 0, {0, 1, -9, -1}},
                                                                });
    const Shape wrist = WithMaterial(Ellipsoid({}, {19, 17.5f, 22}, 14), kCherry);
    // The first pull lifts the underside by up to 5 into a hollow, and the second lowers it by up
    // to 3 near one edge. The wrist is added afterwards, so it keeps its form.
    return Pulled(block, {{{52, -15, 0}, {22, 10, 15}, {0, 5, 0}}, {{36, -15, -26}, {24, 12, 13}, {0, -3, 0}}}) +=
           wrist;
}

/// The fleshy root of the thumb, which sinks into the palm.
Shape ThumbRoot(Vec3 reach) {
    // The length follows the skeleton. The last slice lies 5 before the next joint, inside the
    // first ball of the thumb, and `reach` must be longer than 20 for it to come after the slice
    // at 15.
    const Shape root =
        Carved({Along::Y, 12, 12, {13, 0, 3}, {3, 0.7f, 1}}, {
                                                                 {0, {-14, 14}, {-13, 13}},
                                                                 {15, {-15, 18}, {-15, 15}},
                                                                 {Length(reach) - 5, {-11.5f, 11.5f}, {-11.5f, 11.5f}},
                                                             });
    // The right-hand factor acts first: it lays the upright shape along the right axis, and the
    // other then swings it to `reach`. Turning from up to `reach` in one step would give a
    // different roll about the thumb.
    return Transformed(root, Mat4::Rotate(Quat::FromTo(kRight, reach) * Quat::Euler(0, 0, -90)));
}

Shape Hand(const Skeleton& skeleton) {
    Shape hand = AtJoint(Palm(), skeleton, skeleton.Find(RightHand));
    // The first bone of the thumb is the fleshy root, so the digit below starts one joint further
    // on and has two bones instead of three.
    const Vec3 thumb = skeleton.PositionOf(RightThumbIntermediate) - skeleton.PositionOf(RightThumbProximal);
    hand += AtJoint(ThumbRoot(thumb), skeleton, skeleton.Find(RightThumbProximal));
    hand += Digit(skeleton, skeleton.Find(RightThumbIntermediate), {11.2f, 10.2f, 8.8f});
    for (const auto& [finger, girth] : {std::pair{RightIndexProximal, 9.7f},
                                        {RightMiddleProximal, 9.9f},
                                        {RightRingProximal, 9.3f},
                                        {RightLittleProximal, 8.5f}}) {
        // Four radii for three bones. The index finger narrows from 9.7 through 8.83 and 7.95 to
        // 7.08.
        hand += Digit(skeleton, skeleton.Find(finger), {girth, girth * 0.91f, girth * 0.82f, girth * 0.73f});
    }
    return hand;
}

/// Its upper rim follows the groin, from low on the inside to high on the hip.
Shape Thigh() {
    // Runs upwards from the knee, with the hip joint at 0. On the outside the top slice is raised
    // by 72, from -50 to 22, and on the inside lowered by 4 to -54. The slice below is raised by
    // 26 on the outside, which spreads the slant over both.
    return Carved({Along::Y, 28, 26, kRim, {9, 0.85f, 2}}, {
                                                               {-382, {-47, 45}, {-42, 52}, 2.2f, 0, {0, 0, 14, -2}},
                                                               {-330, {-52, 50}, {-50, 59}, 2.1f},
                                                               {-250, {-60, 65}, {-64, 76}},
                                                               {-160, {-72, 78}, {-80, 84}},
                                                               {-90, {-78, 82}, {-87, 83}, 2, 0, {0, 26, 6, 14}},
                                                               {-50, {-72, 75}, {-86, 78}, 2, 0, {-4, 72, 16, 40}},
                                                           }) += Ball(72, 24);
}

/// The calf is higher on the outside than on the inside.
Shape Shin() {
    // Hangs down from the knee at 0. Most slices reach much further back than forward, up to -84
    // at the calf, so the shin does not run centred under the knee.
    Shape shin =
        Carved({Along::Y, 24, 24, {5, 0.8f, 2}, kRim}, {
                                                           {-390, {-28, 28}, {-56, 4}, 2, 0, {-3, -6, 2, 4}},
                                                           {-335, {-26, 26}, {-53, 6}},
                                                           {-265, {-33, 36}, {-61, 15}, 2, 0.08f},
                                                           {-190, {-50, 50}, {-81, 26}, 2, 0.14f},
                                                           {-125, {-53, 57}, {-84, 35}, 2, 0.14f},
                                                           {-65, {-45, 49}, {-61, 41}, 2.1f, 0.08f},
                                                           {-28, {-44, 44}, {-46, 44}, 2.2f, 0, {0, 0, -12, 2}},
                                                       });
    // The ball itself is pulled here, by up to 6 at the front, which gives the kneecap.
    return shin += Pulled(Ball(45, 20), {{{0, 2, 45}, {24, 26, 24}, {0, 0, 6}}});
}

/// Drawn from the floor below the ankle. The inner edge rises in the arch.
Shape Foot() {
    const Shape block =
        Carved({Along::Z, 20, 16, {20, 0, 4}, {6, 0.8f, 2}}, {
                                                                 {-36, {-26, 26}, {1, 58}, 2.5f, 0.14f},
                                                                 {-8, {-30, 31}, {0, 68}, 2.7f, 0.14f},
                                                                 {28, {-31, 35}, {0, 74}, 2.6f, 0.24f},
                                                                 {68, {-34, 41}, {0, 54}, 2.7f, 0.26f},
                                                                 {100, {-39, 47}, {0, 38}, 3, 0.16f},
                                                                 {120, {-39, 49}, {0, 32}, 3.2f, 0.1f, {4, -10, 0, 0}},
                                                             });
    // The pulls are written for a block shifted by 100 in x. The last step takes that shift back,
    // so the two values must stay equal and opposite: a pull at x 70 acts at -30, on the inner
    // edge.
    const Shape foot = Pulled(Placed(block, {100, 0, 0}),
                              {{{70, 0, 42}, {26, 20, 34}, {5, 12, 0}}, {{138, 36, 104}, {28, 18, 44}, {0, -8, 0}}});
    // Lowers the drawing's floor to 76 below the ankle. The highest point, 74, then lies 2 below
    // the joint and inside the ball of 28.
    return Placed(foot, {-100, -76, 0}) += Ball(28, 16);
}

/// The roller that the foot bends on, and that carries the toes.
Shape BallOfFoot() {
    // Lies across the foot, along x, as the axis on which the toes turn.
    return WithMaterial(Carved({Along::X, 12, 22, {8, 0, 2}, {8, 0, 2}},
                               {
                                   {-35, {-16, 12}, {-14, 24}, 2.4f},
                                   {-5, {-17, 11}, {-16, 25}, 2.4f},
                                   {20, {-17, 6}, {-20, 16}, 2.4f},
                                   {38, {-16, 2}, {-22, 6}, 2.4f},
                               }),
                        kCherry);
}

}  // namespace

// Each part is tied to its own joint, so the elbow and the wrist bend between rigid pieces.
Shape RightArm(const Skeleton& skeleton) {
    Shape arm = AtJoint(UpperArm(), skeleton, skeleton.Find(RightUpperArm));
    arm += AtJoint(Forearm(), skeleton, skeleton.Find(RightLowerArm));
    return arm += Hand(skeleton);
}

Shape RightLeg(const Skeleton& skeleton) {
    Shape leg = AtJoint(Thigh(), skeleton, skeleton.Find(RightUpperLeg));
    leg += AtJoint(Shin(), skeleton, skeleton.Find(RightLowerLeg));
    leg += AtJoint(Foot(), skeleton, skeleton.Find(RightFoot));
    // Tied to the toes' joint and not to the foot's, so the roller turns with the toes while the
    // foot stays put.
    leg += AtJoint(BallOfFoot(), skeleton, skeleton.Find(RightToes));
    // One girth for each name in kToeNames, in the same order. A name without a girth would read
    // past the end.
    constexpr float kGirths[] = {12.8f, 8.6f, 8.1f, 7.2f, 7.7f};
    for (size_t toe = 0; toe < std::size(kToeNames); ++toe) {
        const float girth = kGirths[toe];
        // The toes are found by joint name. Three radii give two bones, so each of these joints
        // needs a child and a grandchild. The first toe narrows from 12.8 through 12.29 to 11.26.
        leg += Digit(skeleton, skeleton.Find(fmt::format("J_RightToe{}1", kToeNames[toe])),
                     {girth, girth * 0.96f, girth * 0.88f}, 8);
    }
    return leg;
}

}  // namespace content::mannequin
