// Props that carry one of the engine's behaviours.

#include "content/modelling/paint.h"
#include "content/modelling/solids.h"
#include "content/props/prop.h"
#include "content/props/props.h"
#include "content/stand_ins.h"
#include "platform/canvas/canvas.h"
#include "platform/canvas/picture.h"
#include "platform/rendering/renderer.h"

namespace content {
namespace {

constexpr Vec3 kFanHub{0, 0.34f, 0.07f};
constexpr Vec3 kBoardMiddle{0, 0.3f, 0};
// The side of the square picture on the flip book; the board is made a little larger than this.
constexpr float kBoardSize = 0.5f;
constexpr int kPages = 12;
constexpr int kPagePixels = 256;

/// About the origin, facing +z.
Shape FanBlades() {
    // The blade's long axis is y, so turning it by 25 degrees about y gives it its pitch. The loop
    // then sets four copies around z, at 0, 90, 180 and 270 degrees.
    const Shape blade = Placed(Ellipsoid({0, 0.09f, 0}, {0.045f, 0.075f, 0.003f}, 16), {}, {0, 25, 0});
    Shape blades = Ellipsoid({}, {0.028f, 0.028f, 0.02f});
    for (int i = 0; i < 4; ++i) blades += Placed(blade, {}, {0, 0, 90.0f * i});
    return blades;
}

/// A ball at `phase` of one bounce, from 0 to 1.
Shared<Texture> BouncePage(float phase) {
    constexpr float kGround = 0.12f, kRadius = 0.11f;
    // A parabola that is 0 at both ends of the phase and highest in the middle. At 0 the centre is
    // at 0.23 and the ball touches the ground; at 0.5 it is at 0.23 + 2.2 * 0.25 = 0.78, and its
    // top, at 0.89, is still on the page.
    const Vec2 ball{0.5f, kGround + kRadius + 2.2f * phase * (1 - phase)};
    return MakeShared<Texture2D>(PaintSquare(kPagePixels, [ball](Vec2 uv) {
        const Color behind = uv.y < kGround ? Color{0.62f, 0.6f, 0.56f} : Color{0.97f, 0.96f, 0.92f};
        // Blends over one pixel to smooth the ball's edge: the weight is 0 at the radius and
        // reaches 1 at 1/256 inside it.
        return Lerp(behind, Color{0.85f, 0.3f, 0.22f}, Clamp01((kRadius - Distance(uv, ball)) * kPagePixels));
    }));
}

}  // namespace

void AddFan(PackageWriter& package) {
    const Part stand{"Stand",
                     kPaint,
                     {Lathe({{0.11f, 0}, {0.11f, 0.015f}, {0.03f, 0.04f}, {0.014f, 0.06f}, {0.014f, kFanHub.y}}),
                      Ellipsoid({0, kFanHub.y, 0}, {0.048f, 0.048f, 0.07f})}};
    const Ref<SceneObject> model = MakeModel("pro_fan", {stand, {"Blades", kBrass, {FanBlades()}}});
    Transform& blades = *model->GetTransform().Find("Blades");
    // The blades are modelled about the origin, so moving their object puts its pivot on the hub,
    // and a turn of the object spins them in place.
    blades.SetLocalPosition(kFanHub);
    AddEngineComponent(blades.GetObject(), "Fan", {{"_speed", Stored(240)}});
    AddProp(package, "风扇", *model);
}

void AddTurntable(PackageWriter& package) {
    const Part base{"Base", kIron, {Lathe({{0.42f, 0}, {0.42f, 0.03f}, {0.38f, 0.06f}}, 48)}};
    // The stripe shows that it turns.
    const Part plate{"Plate", kPlaster, {Lathe({{0.5f, 0.06f}, {0.5f, 0.095f}, {0.495f, 0.1f}}, 64)}};
    // Rises from 0.095 to 0.101, just above the plate's top at 0.1, so that it is not buried, and
    // ends at 0.49, inside the rim.
    const Part stripe{"Stripe", kBrass, {Plank({-0.01f, 0.095f, 0.3f}, {0.01f, 0.101f, 0.49f}, 0)}};
    const Ref<SceneObject> model = MakeModel("pro_turntable", {base, plate, stripe});
    Transform& turning = *model->GetTransform().Find("Plate");
    // As a child of the plate, the stripe turns with it, while the base stays out of the moving
    // part.
    model->GetTransform().Find("Stripe")->SetParent(turning);
    AddEngineComponent(turning.GetObject(), "RotateSeeker");
    AddProp(package, "转台", *model);
}

// The ball has a radius of 0.5 and its centre at a height of 0.5, so it rests on the ground.
void AddWireSphere(PackageWriter& package) {
    const Ref<SceneObject> model = SceneObject::Create("pro_wire_sphere");
    const auto renderer = SceneObject::Create("Sphere", model->GetTransform())->AddComponent<MeshRenderer>();
    // With every edge hard, no two faces share a vertex, so that each triangle gets its three colours.
    renderer->mesh = ToMesh(Ellipsoid(kUp / 2.0f, kOne / 2.0f, 16), "Sphere", /*hardAngle=*/0);
    renderer->materials = {MakeShared<Material>("Kuvo/TriangleEdges")};
    renderer->materials[0]->name = "Edges";
    AddEngineComponent(renderer->GetObject(), "MeshWireframeComputor");
    AddProp(package, "线框球", *model, kHandHeld);
}

void AddFlipBook(PackageWriter& package) {
    // Leaves a rim of 0.02 around the picture: half of 0.5 plus 0.02 is 0.27, so the board reaches
    // from 0.03 to 0.57 in height and overlaps the top of its foot at 0.04.
    const Vec3 half{kBoardSize / 2 + 0.02f, kBoardSize / 2 + 0.02f, 0.01f};
    const Part board{
        "Board",
        kWalnut,
        {Plank(kBoardMiddle - half, kBoardMiddle + half), Plank({-0.2f, 0, -0.08f}, {0.2f, 0.04f, 0.08f})}};
    const Ref<SceneObject> model = MakeModel("pro_flipbook", {board});

    // A canvas is seen from -z.
    const Ref<RectTransform> screen = RectTransform::Create("Screen", model->GetTransform());
    screen->GetObject().AddComponent<Canvas>()->mode = Canvas::Mode::World;
    // One canvas unit is one page pixel. The scale below brings 256 units to 256 * (0.5 / 256) =
    // 0.5, the size of the picture. The half turn makes the canvas face +z, and the extra 0.001
    // keeps it clear of the board's surface.
    screen->SetSizeDelta({kPagePixels, kPagePixels});
    screen->GetTransform().SetLocal(
        {kBoardMiddle + kForward * (half.z + 0.001f), Quat::Euler({0, 180, 0}), kOne * (kBoardSize / kPagePixels)});

    std::vector<Shared<Texture>> pages;
    // Phases run from 0 to 11/12. Phase 1 would repeat the picture of phase 0, and the ball would
    // pause on the ground each time the pages start over.
    for (int page = 0; page < kPages; ++page) pages.push_back(BouncePage(static_cast<float>(page) / kPages));
    SceneObject& book = RectTransform::Create("Pages", screen->GetTransform())->GetObject();
    book.GetComponent<RectTransform>()->Stretch();
    // The first page is also set as the texture, so the screen has a picture before any page is
    // turned.
    book.AddComponent<RawImage>()->texture = pages.front();
    AddEngineComponent(book, "Test2DAnimator", {{"list", Stored(pages)}});
    AddProp(package, "翻页动画", *model);
}

}  // namespace content
