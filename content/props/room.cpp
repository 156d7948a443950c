/*
 * Builds the furnished corner of a room round the origin and packs it as a scene. The helpers
 * return parts or shapes already in room coordinates; AddRoom passes them to MakeModel, hangs a
 * directional light on the result, and only then lets AddProp capture it. The back wall lies at -z
 * and the side wall at -x, while +x and +z stay open. The wall planes and the corners of the
 * window are shared constants, so the frame follows the opening and the sofa follows the wall.
 */
#include "content/modelling/solids.h"
#include "content/props/prop.h"
#include "content/props/props.h"
#include "content/stand_ins.h"
#include "platform/io/json.h"
#include "platform/rendering/light.h"

namespace content {
namespace {

/// The inner faces of the walls are this far from the origin.
constexpr float kHalf = 2.4f;
// The back wall, the side wall and the slab under the boards all reach out to `kOuter`, 2.54,
// which closes the corner.
constexpr float kHeight = 2.7f, kThickness = 0.14f, kOuter = kHalf + kThickness;
constexpr Vec2 kWindowLow{-0.5f, 0.9f}, kWindowHigh{1.3f, 2.25f};

constexpr Finish kWall{"Wall", {0.9f, 0.87f, 0.81f}, 0.1f};
constexpr Finish kCloth{"Cloth", {0.42f, 0.52f, 0.56f}, 0.05f};

/// Boards with staggered ends, whose lines give the perspective.
std::vector<Shape> Floorboards() {
    constexpr int kRows = 24;
    constexpr float kWidth = 2 * kHalf / kRows, kLength = 1.6f;
    std::vector<Shape> boards{Plank({-kOuter, -0.1f, -kOuter}, {kHalf, -0.01f, kHalf}, 0)};
    for (int row = 0; row < kRows; ++row) {
        const float x = -kHalf + kWidth * row;
        // Rows 0, 1 and 2 start at -2.4, -2.93 and -3.47, then the pattern repeats; the clamps
        // below trim what passes the room's edges. Row 0 gets boards at -2.4, -0.8 and 0.8, and
        // the 1 cm margin keeps rounding from adding a sliver at 2.4.
        for (float z = -kHalf - kLength * (row % 3) / 3; z < kHalf - 0.01f; z += kLength) {
            // A hair above the ground, so that the grid and the shadow floor do not flicker through.
            boards.push_back(Plank({x + 0.001f, -0.02f, std::max(z, -kHalf)},
                                   {x + kWidth - 0.001f, 0.001f, std::min(z + kLength, kHalf)}, 0.003f));
        }
    }
    return boards;
}

/// A piece of the back wall's plane, which stands out `proud` into the room.
Shape InBackWall(Vec2 low, Vec2 high, float proud = 0) {
    return Plank(ToVec3(low, -kOuter), ToVec3(high, -kHalf + proud), 0);
}

Part BackWall() {
    // Four pieces leave the opening free: left, right, below and above. The left one starts at
    // -kOuter because the side wall stops at -kHalf in z, and the corner behind it would otherwise
    // be open.
    return {
        "BackWall",
        kWall,
        {InBackWall({-kOuter, -0.01f}, {kWindowLow.x, kHeight}), InBackWall({kWindowHigh.x, -0.01f}, {kHalf, kHeight}),
         InBackWall({kWindowLow.x, -0.01f}, {kWindowHigh.x, kWindowLow.y}),
         InBackWall({kWindowLow.x, kWindowHigh.y}, {kWindowHigh.x, kHeight})}};
}

Part Window() {
    Part window{"Window", kPaint, {}};
    for (int i = 0; i <= 3; ++i) {
        // Uprights at x = -0.5, 0.1, 0.7 and 1.3. `i % 3 == 0` picks the first and the last, which
        // form the thicker frame.
        const float x = Lerp(kWindowLow.x, kWindowHigh.x, i / 3.0f), half = i % 3 == 0 ? 0.05f : 0.022f;
        window.shapes.push_back(
            Plank({x - half, kWindowLow.y, -kHalf - 0.1f}, {x + half, kWindowHigh.y, -kHalf - 0.04f}));
    }
    // The bars are 5 mm shallower than the uprights at front and back, so that no faces coincide
    // where they cross. The middle height, 1.85, is fixed and does not follow a change of the
    // opening.
    for (const auto [y, half] : {Vec2{kWindowLow.y, 0.06f}, {1.85f, 0.018f}, {kWindowHigh.y, 0.05f}}) {
        window.shapes.push_back(
            Plank({kWindowLow.x, y - half, -kHalf - 0.095f}, {kWindowHigh.x, y + half, -kHalf - 0.045f}));
    }
    window.shapes.push_back(Plank({kWindowLow.x - 0.06f, kWindowLow.y - 0.025f, -kHalf - 0.05f},
                                  {kWindowHigh.x + 0.06f, kWindowLow.y + 0.01f, -kHalf + 0.07f}));
    return window;
}

/// 1.9 m long, against the side wall, with its seat 44 cm high.
Part Sofa() {
    // Modelled facing +z, with only the half at positive x: arm, seat cushion, back cushion and
    // two feet. The cushions stop just short of x = 0, which leaves a gap between them once
    // mirrored.
    Shape half = RoundedBox({0.87f, 0.36f, 0}, {0.16f, 0.52f, 0.85f}, 0.05f);
    half += RoundedBox({0.4f, 0.37f, 0.09f}, {0.79f, 0.14f, 0.68f}, 0.05f);
    half += Placed(RoundedBox({}, {0.78f, 0.44f, 0.17f}, 0.07f), {0.4f, 0.64f, -0.22f}, {-10, 0, 0});
    for (const float z : {-0.34f, 0.34f}) half += Placed(Lathe({{0.018f, 0}, {0.028f, 0.12f}}, 12), {0.85f, 0, z});
    const Shape sofa = Joined({WithMirrorImage(half), RoundedBox({0, 0.21f, 0}, {1.7f, 0.2f, 0.82f}, 0.03f),
                               RoundedBox({0, 0.45f, -0.35f}, {1.7f, 0.66f, 0.14f}, 0.04f)});
    // The quarter turn makes the sofa face +x, into the room. It reaches 0.425 back from its
    // centre, so 0.47 leaves 4.5 cm to the wall and clears the 1.8 cm skirting.
    return {"Sofa", kCloth, {Placed(sofa, {-kHalf + 0.47f, 0, -0.4f}, {0, 90, 0})}};
}

Shared<Resource> DaylightProfile() {
    constexpr int kIndoorDay = 7;
    return EngineRecord("KuvoSceneProfile", {{"skyBoxType", Stored(kIndoorDay)},
                                             {"reflectHDRType", Stored(0)},
                                             {"isAmbientColorOn", Stored(false)},
                                             {"isMainLightOn", Stored(true)},
                                             {"isGradientBgOn", Stored(true)},
                                             {"ambientMode", Stored(0)},
                                             {"skyIntensityMul", Stored(1.0f)}});
}

}  // namespace

void AddRoom(PackageWriter& package) {
    // Scene.json below repeats the name "Floor", so rename both together. The canvas stands 3 mm
    // further out than the walnut behind it, or it would be hidden.
    const Ref<SceneObject> room = MakeModel(
        "bg_room", {
                       {"Floor", kOak, Floorboards()},
                       BackWall(),
                       {"SideWall", kWall, {Plank({-kOuter, -0.01f, -kHalf}, {-kHalf, kHeight, kHalf}, 0)}},
                       {"Skirting",
                        kPaint,
                        {Plank({-kHalf, 0, -kHalf}, {kHalf, 0.1f, -kHalf + 0.018f}),
                         Plank({-kHalf, 0, -kHalf}, {-kHalf + 0.018f, 0.1f, kHalf})}},
                       Window(),
                       Sofa(),
                       {"Picture", kWalnut, {Plank({-kHalf, 1.3f, -0.9f}, {-kHalf + 0.025f, 2, 0.1f})}},
                       {"Canvas", kPaint, {Plank({-kHalf, 1.34f, -0.86f}, {-kHalf + 0.028f, 1.96f, 0.06f}, 0)}},
                   });
    // The main light takes this one's place. It comes in over the two open sides.
    const auto sun = SceneObject::Create("Sun", room->GetTransform())->AddComponent<Light>();
    sun->type = LightType::Directional;
    sun->shadows = LightShadows::Soft;
    sun->color = {1, 0.96f, 0.9f};
    // The yaw of 215 turns +z to about (-0.57, -0.82) in x and z, and the pitch of 45 tips it
    // down, so the light travels towards both walls.
    sun->GetTransform().SetLocalEulerAngles({45, 215, 0});

    AddProp(package, "房间", *room);
    package.Add("SceneProfile.asset", DaylightProfile());
    // A click on one of these selects the whole room.
    package.AddText("Scene.json", ToText(Json::array({{{"reflect_names", "Floor"}}}), 1));
}

}  // namespace content
