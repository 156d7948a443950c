/*
 * Shapes the head and the trunk as stacks of horizontal slices, pushes details in and out of them,
 * and gives each point its joint weights. The pieces are separate and overlap: the waist runs up
 * from inside the pelvis into the rib cage, and the neck from inside the rib cage into the skull.
 * Those overlaps hide the ends, so a change to a piece's end heights must be checked against its
 * neighbours. The head follows one joint stiffly, while the waist, the rib cage and the neck pass
 * from joint to joint with height.
 */
#include "content/figures/mannequin/pieces.h"
#include "content/modelling/cage.h"
#include "content/modelling/carving.h"

namespace content::mannequin {
namespace {

using enum HumanBone;

/// A slice of something symmetric. `lift` is at the sides, the back and the front.
Slice Level(float y, float halfWidth, Vec2 backToFront, float squareness = 2, float egg = 0, Vec3 lift = {}) {
    // One half width serves both sides, and the first lift is used twice, for left and right. With
    // a height of 1483 and a lift of {14, 54, 0}, the slice is at 1483 in front, 1497 at the sides
    // and 1537 at the back.
    return {y, {-halfWidth, halfWidth}, backToFront, squareness, egg, {lift.x, lift.x, lift.y, lift.z}};
}

/// Its lower rim is the jaw line, which climbs from the chin past the ears to the nape.
Shape Skull() {
    // The lifts shrink from slice to slice and are gone at 1616, so the slanted rim turns level
    // without slices crossing: the back goes through 1537, 1548, 1562, 1579 and 1597.
    const Carving carving{.sides = 44, .spacing = 6.5f, .start = {10, 0.68f}, .finish = {27, 0, 5}, .crowding = 0.4f};
    const Shape block = Carved(carving, {
                                            Level(1483, 47, {-50, 78}, 2.1f, 0.14f, {14, 54, 0}),
                                            Level(1500, 57, {-66, 84}, 2.15f, 0.14f, {13, 48, 0}),
                                            Level(1524, 63, {-83, 86}, 2.2f, 0.11f, {9, 38, 0}),
                                            Level(1556, 69, {-95, 85}, 2.3f, 0.08f, {5, 23, 0}),
                                            Level(1588, 72, {-101, 84}, 2.35f, 0.08f, {0, 9, 0}),
                                            Level(1616, 74, {-102, 86}, 2.35f, 0.08f),
                                            Level(1648, 70, {-96, 80}, 2.25f, 0.07f),
                                            Level(1673, 56, {-78, 62}, 2.15f, 0.05f),
                                        });
    // Each row is a centre, a reach along each axis and a push. The socket goes in by 10, and the
    // lid, with a smaller reach, brings its middle forward again by 6. Both sit about 1588 high,
    // level with the eye joints and `kBetweenEyes`, and should move together with them.
    return Pulled(block, {
                             {{29, 1588, 78}, {19, 12, 30}, {0, 0, -10}},   // Eye socket
                             {{32, 1586, 78}, {12, 7, 30}, {0, 0, 6}},      // Eyelid
                             {{30, 1606, 80}, {22, 8, 30}, {0, -1, 2.5f}},  // Brow
                             {{44, 1558, 64}, {22, 20, 26}, {0.5f, 0, 2}},  // Cheek
                             {{0, 1524, 86}, {22, 12, 30}, {0, 0, 3}},      // Mouth
                             {{0, 1505, 86}, {20, 8, 30}, {0, 0, -1.5f}},   // Under the lip
                             {{15, 1484, 74}, {15, 12, 26}, {1, -1, 1}},    // Chin
                         });
}

// The back of each slice, at z 58 to 66, lies well inside the skull, whose front is near 85, so no
// seam shows. Only the front stands out: at 1553 it reaches 102.
Shape Nose() {
    return Carved({.sides = 14, .spacing = 9, .start = {4, 0.5f, 2}},
                  {
                      Level(1546, 15, {66, 99}, 2, 0.3f, {0, 0, 3}),
                      Level(1553, 15, {66, 102}, 2, 0.35f, {0, 0, 2}),
                      Level(1571, 12, {62, 94}, 2, 0.35f),
                      Level(1591, 12, {58, 85}, 2, 0.3f),
                      Level(1608, 17, {58, 84}, 2, 0.1f),
                  });
}

Shape RightEar() {
    const Shape disc =
        Carved({.sides = 12, .spacing = 10, .start = {9, 0, 3}, .finish = {13, 0, 3}}, {
                                                                                           Level(-18, 4, {-7, 10}),
                                                                                           Level(-2, 5.5f, {-16, 13}),
                                                                                           Level(13, 5.5f, {-18, 13}),
                                                                                       });
    // The ear is carved and hollowed around its own origin, and only then turned and moved to the
    // side of the skull. The centre of the hollow is therefore in the ear's own coordinates.
    return Placed(Pulled(disc, {{{6, 2, 0}, {4, 14, 9}, {-4, 0, 0}}}), {71, 1573, -12}, {-12, -22, -8});
}

Shape NeckPiece() {
    return Carved({.sides = 20, .spacing = 22, .finish = {25, 0, 2}}, {
                                                                          Level(1390, 56, {-80, 20}),
                                                                          Level(1435, 50, {-78, 15}),
                                                                          Level(1475, 44, {-67, 23}),
                                                                          Level(1515, 45, {-64, 32}),
                                                                          Level(1545, 44, {-64, 32}),
                                                                      });
}

// The lower rim arches: it is at 1118 at the sides, 1140 at the back and 1152 in front. At the top
// the negative front lifts make the neckline dip, yet keep the slices in order, with fronts at
// 1390, 1404, 1414 and 1421.
Shape RibCage() {
    const Shape block = Carved({.sides = 44, .spacing = 14.5f, .start = {7, 0.9f}, .finish = {4, 0.85f, 2}},
                               {
                                   Level(1118, 115, {-72, 90}, 2.25f, 0, {0, 22, 34}),
                                   Level(1170, 124, {-86, 99}, 2.3f, 0, {0, 12, 24}),
                                   Level(1230, 138, {-101, 106}, 2.4f, 0, {0, 0, 10}),
                                   Level(1290, 149, {-110, 101}, 2.5f),
                                   Level(1345, 160, {-110, 80}, 2.6f),
                                   Level(1390, 171, {-101, 50}, 2.45f, 0, {4, 0, 0}),
                                   Level(1412, 140, {-93, 33}, 2.1f, 0, {6, 2, -8}),
                                   Level(1432, 86, {-86, 24}, 1.9f, 0, {3, 4, -18}),
                                   Level(1449, 54, {-79, 19}, 2, 0, {3, 8, -28}),
                               });
    return Pulled(block, {
                             {{0, 1146, 92}, {42, 80, 60}, {0, 34, 0}},      // Arch of the ribs
                             {{68, 1282, 96}, {50, 44, 50}, {0, -4, 13}},    // Breast
                             {{76, 1228, 94}, {44, 18, 50}, {0, 2, -3.5f}},  // Under the breast
                             {{0, 1290, 104}, {16, 60, 40}, {0, 0, -3}},     // Breastbone
                             {{40, 1393, 42}, {26, 11, 26}, {0, 1, 4}},      // Collarbone
                             {{92, 1399, 28}, {40, 11, 24}, {0, 2, 4}},      //
                             {{72, 1315, -104}, {40, 52, 40}, {0, 0, -10}},  // Shoulder blade
                             {{0, 1260, -104}, {18, 130, 40}, {0, 0, 7}},    // Spine
                         });
}

// Narrower than the rims around it, so that it stays inside them: 119 to each side at 1020, where
// the pelvis has 124 at 1026.
Shape Waist() {
    const Shape block = Carved({.sides = 32, .spacing = 30, .start = {30, 0.4f, 2}, .finish = {30, 0.4f, 2}},
                               {
                                   Level(965, 112, {-80, 76}, 2.2f),
                                   Level(1020, 119, {-73, 85}, 2.3f),
                                   Level(1085, 109, {-63, 84}, 2.3f),
                                   Level(1150, 112, {-70, 86}, 2.3f),
                                   Level(1215, 110, {-76, 86}, 2.2f),
                               });
    return Pulled(block, {{{0, 1090, -66}, {20, 90, 30}, {0, 0, 6}}, {{0, 1110, 86}, {16, 90, 30}, {0, 0, -3}}});
}

/// A bowl that tips forwards, and narrows between the balls of the hips.
Shape Pelvis() {
    // The front lift grows to -36 at the top, which puts the rim at 990 in front against 1026 at
    // the back.
    const Shape block = Carved({.sides = 40, .spacing = 15, .start = {10, 0.2f}, .finish = {7, 0.93f}},
                               {
                                   Level(848, 46, {-62, 36}, 2.4f, 0.2f),
                                   Level(868, 80, {-86, 54}, 2.4f, 0.24f, {6, 0, 0}),
                                   Level(898, 116, {-101, 68}, 2.45f, 0.18f, {16, 0, 0}),
                                   Level(932, 144, {-104, 77}, 2.35f, 0.06f, {18, 2, -2}),
                                   Level(978, 140, {-94, 85}, 2.3f, 0, {10, 2, -16}),
                                   Level(1026, 124, {-76, 88}, 2.3f, 0, {4, 0, -36}),
                               });
    return Pulled(block, {
                             {{64, 912, -98}, {50, 52, 46}, {3, -3, -11}},  // Buttock
                             {{0, 890, -100}, {18, 60, 40}, {0, 0, 6}},     //
                             {{104, 1000, 56}, {24, 26, 30}, {1, 0, 4}},    // Point of the hip
                         });
}

/// Bound to `joint`, and handed over to each next one between two heights. The pieces of the trunk give a little in
/// this way, so that no bend of the spine opens a gap.
Shape BoundUpwards(Shape shape, int joint, std::initializer_list<std::pair<int, Vec2>> next) {
    shape = BoundTo(std::move(shape), joint);
    for (Point& point : shape.points) {
        // The joints must be given from the lowest up, with ranges that don't overlap, because
        // each Mix takes its share from the weights already there. In the waist, a point at 1035
        // is half the hips' and half the spine's; at 1085 it is all the spine's, and from there
        // the chest takes over. In the reverse order the spine would take back the points above
        // 1085 from the chest.
        for (const auto& [higher, heights] : next)
            Mix(point.weights, higher, Ramp(heights.x, heights.y, point.position.y));
    }
    return shape;
}

/// The corners of the rib cage go with the collarbones, and so keep hold of the arms in a shrug.
Shape WithShoulders(Shape ribCage, const Skeleton& skeleton) {
    for (Point& point : ribCage.points) {
        const Vec3 at = point.position;
        // Both ramps must be open for a point to follow the collarbone. At x 90 and height 1295
        // each gives a half, so the share is a quarter; from 150 out and 1370 up it is whole.
        // Within 30 of the middle it is zero, so it doesn't matter which side x = 0 is counted to.
        const float share = Ramp(30, 150, std::abs(at.x)) * Ramp(1220, 1370, at.y);
        Mix(point.weights, skeleton.Find(at.x < 0 ? LeftShoulder : RightShoulder), share);
    }
    return ribCage;
}

}  // namespace

Shape HeadPiece(const Skeleton& skeleton) {
    Shape head = Skull();
    head += Nose();
    // The ear is mirrored before anything is bound, so no table of opposite joints is needed here.
    head += WithMirrorImage(RightEar());
    return BoundTo(std::move(head), skeleton.Find(Head));
}

Shape Trunk(const Skeleton& skeleton) {
    const int hips = skeleton.Find(Hips), chest = skeleton.Find(Chest), upperChest = skeleton.Find(UpperChest);
    Shape trunk = BoundTo(Pelvis(), hips);
    trunk += BoundUpwards(WithMaterial(Waist(), kCherry), hips,
                          {{skeleton.Find(Spine), {985, 1085}}, {chest, {1085, 1180}}});
    // The collarbones come last, as they take their share from the finished blend of chest and
    // upper chest.
    trunk += WithShoulders(BoundUpwards(RibCage(), chest, {{upperChest, {1170, 1330}}}), skeleton);
    // Wholly the neck's between 1465 and 1495; the top slice at 1545 is nearly all the head's, so
    // it stays inside the skull when the head nods.
    trunk += BoundUpwards(WithMaterial(NeckPiece(), kCherry), upperChest,
                          {{skeleton.Find(Neck), {1400, 1465}}, {skeleton.Find(Head), {1495, 1550}}});
    return trunk;
}

}  // namespace content::mannequin
