/*
 * Models furniture, plain solids, a cat and a picture square, and adds each to the package it is
 * given. Apart from AddQuad, the functions describe a prop as parts with one finish each, which
 * MakeModel turns into child objects before AddProp stores them. AddQuad builds its objects by
 * hand, because it needs a layer, materials of its own and a collider. Shapes within a part may
 * overlap, as they are merely put together, and this hides the joints.
 */
#include "content/modelling/solids.h"
#include "content/props/prop.h"
#include "content/props/props.h"
#include "core/layers.h"
#include "platform/physics/collider.h"
#include "platform/rendering/renderer.h"

namespace content {
namespace {

/// A leg that is square with soft corners, and slimmer at the floor.
Shape Leg(Vec3 foot, Vec3 top, float width) {
    // The factors give half-widths: a chair leg of width 0.04 measures 0.02 from its axis at the
    // top and 0.0128 at the foot.
    return Loft({{foot, Vec2{width, width} * 0.32f, 4}, {top, Vec2{width, width} * 0.5f, 4}}, 16);
}

/// A slat of a chair's back, which is hollow towards the sitter and leans with the posts.
Shape BackRail(float y, float z, float height) {
    // The slat is lofted upright and then laid along x by the quarter turn, so the section's first
    // half-size becomes its height. Its ends lie at 0.186, inside the posts at 0.185, and its
    // middle is 2.6 cm further back. The posts go back 0.06 over a rise of 0.38, which is the 9
    // degrees of the tilt.
    std::vector<Section> sections;
    for (int i = -4; i <= 4; ++i)
        sections.push_back({{0, i * 0.0465f, 0.0016f * (i * i - 16)}, {height / 2, 0.008f}, 5});
    return Placed(Placed(Loft(sections, 16), {}, {0, 0, 90}), {0, y, z}, {-9, 0, 0});
}

/// A unit square about the origin that is seen from -z.
Shape UnitSquare() {
    // Each uv doubles as a position: (0, 1) lands at (-0.5, 0.5, 0). The order of the corners
    // decides which side is seen.
    Shape square;
    Face& face = square.faces.emplace_back();
    for (const Vec2 uv : {Vec2{0, 0}, {0, 1}, {1, 1}, {1, 0}})
        face.corners.push_back({square.Add({{uv.x - 0.5f, uv.y - 0.5f, 0}}), uv});
    return square;
}

}  // namespace

void AddBox(PackageWriter& package) {
    // Centred half a metre up, so that the box stands on the floor.
    AddProp(package, "立方体", *MakeModel("pro_box", {{"Box", kPlaster, {RoundedBox({0, 0.5f, 0}, kOne, 0)}}}),
            kHandHeld);
}

void AddSphere(PackageWriter& package) {
    // Ellipsoid takes radii where RoundedBox takes full sizes, hence the half.
    AddProp(package, "球体", *MakeModel("pro_sphere", {{"Sphere", kPlaster, {Ellipsoid({0, 0.5f, 0}, kOne / 2, 64)}}}),
            kHandHeld);
}

void AddCylinder(PackageWriter& package) {
    // The profile is a list of radius and height pairs, here a straight wall from 0 to 1.
    AddProp(package, "圆柱体",
            *MakeModel("pro_cylinder", {{"Cylinder", kPlaster, {Lathe({{0.5f, 0}, {0.5f, 1}}, 64)}}}), kHandHeld);
}

void AddChair(PackageWriter& package) {
    const Shape side = Joined({
        Leg({0.195f, 0, 0.19f}, {0.185f, 0.425f, 0.18f}, 0.04f),
        Loft({{{0.19f, 0, -0.245f}, {0.013f, 0.013f}, 4},
              {{0.185f, 0.38f, -0.19f}, {0.018f, 0.021f}, 4},
              {{0.185f, 0.48f, -0.19f}, {0.018f, 0.021f}, 4},
              {{0.185f, 0.86f, -0.25f}, {0.014f, 0.013f}, 4}},
             16),
        Plank({0.175f, 0.37f, -0.18f}, {0.195f, 0.425f, 0.17f}),
        Plank({0.181f, 0.17f, -0.215f}, {0.197f, 0.195f, 0.185f}),
    });
    // Only `side` is mirrored. The slats and cross rails already span both halves and would be
    // doubled. The height and depth of each slat lie on the line of the posts, so change them
    // together.
    const Part frame{"Frame",
                     kOak,
                     {WithMirrorImage(side), BackRail(0.805f, -0.241f, 0.085f), BackRail(0.65f, -0.217f, 0.05f),
                      Plank({-0.18f, 0.37f, 0.17f}, {0.18f, 0.425f, 0.19f}),
                      Plank({-0.18f, 0.37f, -0.2f}, {0.18f, 0.425f, -0.18f})}};
    // Rests on the rails, whose top is at 0.425, and ends at the seat height of 0.45.
    const Part seat{"Seat", kWalnut, {RoundedBox({0, 0.4375f, 0.02f}, {0.44f, 0.025f, 0.41f}, 0.011f)}};
    AddProp(package, "椅子", *MakeModel("pro_chair", {frame, seat}));
}

void AddCat(PackageWriter& package) {
    // A cat that stands and looks ahead, 40 cm long and 30 cm to the top of the head; fur of one grey.
    constexpr Finish kFur{"Fur", {0.55f, 0.52f, 0.5f}, 0.15f};
    constexpr Finish kEyes{"Eyes", {0.12f, 0.14f, 0.1f}, 0.8f};
    std::vector<Shape> body{
        Ellipsoid({0, 0.19f, 0}, {0.075f, 0.08f, 0.17f}, 32),       // Trunk.
        Ellipsoid({0, 0.27f, 0.17f}, {0.062f, 0.058f, 0.06f}, 32),  // Head.
        Ellipsoid({0, 0.252f, 0.222f}, {0.03f, 0.022f, 0.022f}),    // Muzzle.
        Loft({{{0, 0.21f, -0.15f}, {0.018f, 0.018f}},               // The tail curls up behind.
              {{0, 0.22f, -0.22f}, {0.016f, 0.016f}},
              {{0, 0.27f, -0.27f}, {0.014f, 0.014f}},
              {{0, 0.34f, -0.28f}, {0.012f, 0.012f}},
              {{0, 0.37f, -0.25f}, {0, 0}}},
             16),
    };
    for (const float side : {-1.0f, 1.0f}) {
        // Ears as low pyramids, tipped outwards.
        body.push_back(Loft(
            {{{side * 0.036f, 0.31f, 0.165f}, {0.02f, 0.012f}, 1.2f}, {{side * 0.046f, 0.355f, 0.16f}, {0, 0}}}, 4));
        for (const float end : {-1.0f, 1.0f}) {
            // The legs run up to 0.17, past the trunk's underside at 0.11, so they need no exact
            // joint.
            const float z = end > 0 ? 0.115f : -0.11f;
            body.push_back(Loft({{{side * 0.04f, 0, z}, {0.02f, 0.024f}},
                                 {{side * 0.042f, 0.08f, z}, {0.022f, 0.024f}},
                                 {{side * 0.045f, 0.17f, z}, {0.032f, 0.04f}}},
                                16));
        }
    }
    // A part has one finish, so the eyes are kept apart from the body. Their centres lie just
    // under the surface of the head, which lets about the front half of each show; move them with
    // it.
    std::vector<Shape> eyes;
    for (const float side : {-1.0f, 1.0f})
        eyes.push_back(Ellipsoid({side * 0.027f, 0.282f, 0.222f}, {0.011f, 0.011f, 0.008f}));
    AddProp(package, "猫", *MakeModel("pro_cat", {{"Body", kFur, body}, {"Eyes", kEyes, eyes}}));
}

void AddTable(PackageWriter& package) {
    const Shape corner = Leg({0.63f, 0, 0.33f}, {0.61f, 0.72f, 0.31f}, 0.066f);
    // One leg becomes four: it is copied across z here, and the pair is mirrored across x for the
    // frame.
    const Shape end = Joined(
        {corner, Transformed(corner, Mat4::Scale({1, 1, -1})), Plank({0.6f, 0.645f, -0.3f}, {0.625f, 0.72f, 0.3f})});
    // Centred in x, so a half turn about the origin gives the matching board at the back.
    const Shape apron = Plank({-0.6f, 0.645f, 0.3f}, {0.6f, 0.72f, 0.325f});
    const Part frame{"Frame", kOak, {WithMirrorImage(end), apron, Placed(apron, {}, {0, 180, 0})}};
    const Part top{"Top", kWalnut, {RoundedBox({0, 0.735f, 0}, {1.4f, 0.03f, 0.8f}, 0.008f)}};
    AddProp(package, "桌子", *MakeModel("pro_table", {frame, top}));
}

void AddStairs(PackageWriter& package) {
    constexpr int kSteps = 8;
    // `kBack` is -8 * 0.28 / 2 = -1.12, which centres the flight on the origin in depth.
    constexpr float kRise = 0.17f, kGoing = 0.28f, kBoard = 0.03f, kBack = -kSteps * kGoing / 2;
    Part flight{"Flight", kPlaster, {}}, treads{"Treads", kOak, {}};
    for (int step = 0; step < kSteps; ++step) {
        // Step 0 has its top at 0.17 and its front at 1.12; step 7 has them at 1.36 and -0.84.
        // Each block goes down to the floor and stops a board's thickness below the top, and the
        // tread fills that and juts 2 cm forward.
        const float top = kRise * (step + 1), front = -kBack - kGoing * step;
        flight.shapes.push_back(Plank({-0.485f, 0, front - kGoing}, {0.485f, top - kBoard, front}, 0));
        treads.shapes.push_back(Plank({-0.5f, top - kBoard, front - kGoing}, {0.5f, top, front + 0.02f}, 0.006f));
    }
    AddProp(package, "楼梯", *MakeModel("pro_stairs", {flight, treads}));
}

void AddQuad(PackageWriter& package) {
    const auto show = [](SceneObject& object, const Shape& shape, std::string name) {
        object.SetLayer(Kuvo3::Layer::kQuad);
        const auto renderer = object.AddComponent<MeshRenderer>();
        renderer->mesh = ToMesh(shape, name);
        renderer->materials = {MakeShared<Material>("Kuvo/" + name)};
        // Moved last, because the mesh and the material above still read the name.
        renderer->materials[0]->name = std::move(name);
    };
    const Ref<SceneObject> model = SceneObject::Create("quad_1_1");
    show(*model, UnitSquare(), "Quad");
    // Each square is seen from one side, so the back is a second one, turned half round, with its
    // own material.
    show(*SceneObject::Create("QuadBack", model->GetTransform()), Placed(UnitSquare(), {}, {0, 180, 0}), "QuadBack");
    // Has to follow `show`, which adds the renderer whose mesh is read here.
    const auto collider = model->AddComponent<MeshCollider>();
    collider->SetMesh(model->GetComponent<MeshRenderer>()->mesh);
    collider->twoSided = true;
    // On the floor and facing the front view, as the figures do.
    model->GetTransform().SetWorldPose({{0, 0.5f, 0}, Quat::Euler(0, 180, 0)});
    AddProp(package, "图片", *model, kHandHeld);
}

}  // namespace content
