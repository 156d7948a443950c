#include "content/figures/mannequin/pieces.h"
#include "content/modelling/cage.h"
#include "content/modelling/carving.h"

namespace content::mannequin {
namespace {

using enum HumanBone;

/// A slice of something symmetric. `lift` is at the sides, the back and the front.
Slice Level(float y, float halfWidth, Vec2 backToFront, float squareness = 2, float egg = 0, Vec3 lift = {}) {
    return {y, {-halfWidth, halfWidth}, backToFront, squareness, egg, {lift.x, lift.x, lift.y, lift.z}};
}

/// Its lower rim is the jaw line, which climbs from the chin past the ears to the nape.
Shape Skull() {
    const Carving carving{.sides = 44, .spacing = 6.5f, .start = {7, 0.72f}, .finish = {27, 0, 5}, .crowding = 0.4f};
    const Shape block = Carved(carving, {
                                            Level(1481, 49, {-50, 80}, 2.0f, 0.30f, {27, 56, 0}),
                                            Level(1497, 56, {-66, 85}, 2.1f, 0.24f, {23, 51, 0}),
                                            Level(1522, 62, {-83, 86}, 2.2f, 0.17f, {16, 40, 0}),
                                            Level(1556, 68, {-95, 85}, 2.3f, 0.10f, {7, 23, 0}),
                                            Level(1588, 71, {-101, 84}, 2.4f, 0.09f, {0, 9, 0}),
                                            Level(1616, 73, {-102, 86}, 2.4f, 0.09f),
                                            Level(1648, 70, {-96, 80}, 2.3f, 0.08f),
                                            Level(1673, 56, {-78, 62}, 2.2f, 0.06f),
                                        });
    return Pulled(block, {
                             {{30, 1588, 78}, {19, 11, 30}, {0, 0, -10}},         // Eye socket
                             {{32, 1586, 78}, {11, 5.5f, 30}, {0, 0, 4}},         // Eyelid
                             {{28, 1605, 80}, {26, 6.5f, 30}, {0, -1.5f, 3.5f}},  // Brow
                             {{52, 1563, 55}, {18, 13, 24}, {2.5f, 0, 3}},        // Cheekbone
                             {{50, 1530, 48}, {18, 18, 24}, {-2.5f, 0, -1}},      // Hollow of the cheek
                             {{66, 1612, 40}, {16, 18, 20}, {-2.5f, 0, 0}},       // Temple
                             {{0, 1524, 86}, {19, 11, 30}, {0, 0, 5}},            // Mouth
                             {{0, 1505, 86}, {18, 6, 30}, {0, 0, -3}},            // Under the lip
                             {{0, 1486, 80}, {18, 10, 30}, {0, 0, 3.5f}},         // Chin
                         });
}

Shape Nose() {
    return Carved({.sides = 12, .spacing = 12, .start = {4, 0.5f, 2}},
                  {
                      Level(1545, 14, {66, 101}, 2.2f, 0.35f, {0, 0, 4}),
                      Level(1552, 14, {66, 104}, 2.2f, 0.42f, {0, 0, 3}),
                      Level(1570, 10.5f, {64, 96}, 2.2f, 0.42f),
                      Level(1591, 9, {62, 86}, 2.2f, 0.35f),
                      Level(1607, 12, {62, 85}, 2.2f, 0.2f),
                  });
}

Shape RightEar() {
    const Shape disc =
        Carved({.sides = 10, .spacing = 14, .start = {7, 0, 2}, .finish = {9, 0, 2}}, {
                                                                                          Level(-20, 3.5f, {-6, 8}),
                                                                                          Level(0, 5, {-15, 12}),
                                                                                          Level(17, 5, {-15, 12}),
                                                                                      });
    return Placed(disc, {71, 1572, -14}, {-12, -22, -9});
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

Shape RibCage() {
    const Shape block = Carved({.sides = 48, .spacing = 13, .start = {9, 0.88f}, .finish = {4, 0.85f, 2}},
                               {
                                   Level(1122, 118, {-76, 92}, 2.3f, 0, {0, 22, 34}),
                                   Level(1170, 126, {-88, 101}, 2.35f, 0, {0, 12, 22}),
                                   Level(1230, 139, {-103, 108}, 2.45f, 0, {0, 0, 6}),
                                   Level(1290, 149, {-112, 101}, 2.55f),
                                   Level(1345, 155, {-112, 79}, 2.6f),
                                   Level(1388, 156, {-103, 50}, 2.5f),
                                   Level(1412, 122, {-94, 31}, 2.1f, 0, {0, 4, -8}),
                                   Level(1432, 80, {-87, 23}, 1.9f, 0, {0, 6, -20}),
                                   Level(1450, 55, {-81, 19}, 2, 0, {0, 10, -33}),
                               });
    return Pulled(block, {
                             {{0, 1150, 92}, {36, 48, 60}, {0, 42, 0}},      // Arch of the ribs
                             {{66, 1278, 98}, {50, 42, 50}, {0, -8, 15}},    // Breast
                             {{70, 1226, 98}, {52, 15, 50}, {0, 4, -5}},     // Under the breast
                             {{0, 1285, 104}, {14, 70, 40}, {0, 0, -4}},     // Breastbone
                             {{36, 1391, 42}, {26, 9, 26}, {0, 2, 5}},       // Collarbone
                             {{84, 1396, 30}, {36, 9, 24}, {0, 3, 5}},       //
                             {{0, 1408, 26}, {15, 16, 20}, {0, -8, -2}},     // Pit of the neck
                             {{72, 1315, -104}, {40, 52, 40}, {0, 0, -10}},  // Shoulder blade
                             {{0, 1260, -104}, {18, 130, 40}, {0, 0, 7}},    // Spine
                         });
}

Shape Waist() {
    const Shape block = Carved({.sides = 32, .spacing = 22, .start = {30, 0.4f, 2}, .finish = {30, 0.4f, 2}},
                               {
                                   Level(965, 112, {-80, 76}, 2.2f),
                                   Level(1020, 119, {-73, 85}, 2.3f),
                                   Level(1085, 109, {-63, 84}, 2.3f),
                                   Level(1150, 112, {-70, 89}, 2.3f),
                                   Level(1215, 110, {-76, 94}, 2.2f),
                               });
    return Pulled(block, {{{0, 1090, -66}, {20, 90, 30}, {0, 0, 6}}, {{0, 1110, 86}, {16, 90, 30}, {0, 0, -3}}});
}

/// A bowl that tips forwards, and narrows between the balls of the hips.
Shape Pelvis() {
    const Shape block = Carved({.sides = 40, .spacing = 15, .start = {10, 0.3f}, .finish = {9, 0.9f}},
                               {
                                   Level(836, 22, {-56, 40}, 2.6f),
                                   Level(864, 58, {-92, 62}, 2.6f, 0.2f),
                                   Level(900, 108, {-110, 74}, 2.5f, 0.12f, {6, 0, 0}),
                                   Level(938, 146, {-110, 82}, 2.4f, 0.04f, {10, 0, -4}),
                                   Level(982, 143, {-97, 88}, 2.4f, 0, {6, 0, -16}),
                                   Level(1026, 127, {-80, 91}, 2.35f, 0, {4, 0, -34}),
                               });
    return Pulled(block, {
                             {{62, 905, -100}, {46, 52, 46}, {6, -12, -15}},  // Buttock
                             {{0, 890, -104}, {14, 60, 40}, {0, 0, 11}},      //
                             {{104, 1000, 56}, {24, 26, 30}, {2, 0, 5}},      // Point of the hip
                         });
}

/// Bound to `joint`, and handed over to each next one between two heights. The pieces of the trunk give a little in
/// this way, so that no bend of the spine opens a gap.
Shape BoundUpwards(Shape shape, int joint, std::initializer_list<std::pair<int, Vec2>> next) {
    shape = BoundTo(std::move(shape), joint);
    for (Point& point : shape.points) {
        for (const auto& [higher, heights] : next)
            Mix(point.weights, higher, Ramp(heights.x, heights.y, point.position.y));
    }
    return shape;
}

/// The corners of the rib cage go with the collarbones, and so keep hold of the arms in a shrug.
Shape WithShoulders(Shape ribCage, const Skeleton& skeleton) {
    for (Point& point : ribCage.points) {
        const Vec3 at = point.position;
        const float share = Ramp(30, 150, std::abs(at.x)) * Ramp(1220, 1370, at.y);
        Mix(point.weights, skeleton.Find(at.x < 0 ? LeftShoulder : RightShoulder), share);
    }
    return ribCage;
}

}  // namespace

Shape HeadPiece(const Skeleton& skeleton) {
    Shape head = Skull();
    head += Nose();
    head += WithMirrorImage(RightEar());
    return BoundTo(std::move(head), skeleton.Find(Head));
}

Shape Trunk(const Skeleton& skeleton) {
    const int hips = skeleton.Find(Hips), chest = skeleton.Find(Chest), upperChest = skeleton.Find(UpperChest);
    Shape trunk = BoundTo(Pelvis(), hips);
    trunk += BoundUpwards(WithMaterial(Waist(), kCherry), hips,
                          {{skeleton.Find(Spine), {985, 1085}}, {chest, {1085, 1180}}});
    trunk += WithShoulders(BoundUpwards(RibCage(), chest, {{upperChest, {1170, 1330}}}), skeleton);
    trunk += BoundUpwards(WithMaterial(NeckPiece(), kCherry), upperChest,
                          {{skeleton.Find(Neck), {1400, 1465}}, {skeleton.Find(Head), {1495, 1550}}});
    return trunk;
}

}  // namespace content::mannequin
