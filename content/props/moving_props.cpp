/*
 * Makes two props that move: a door driven by animation clips and a campfire driven by particles.
 * The door is one skinned mesh bound to three nested joints, and its clips turn the joints by
 * their paths, so joint order, joint names and material numbers have to agree across the
 * functions. The campfire is a still model of stones, logs and ashes, to which AddEmitter adds
 * flames, sparks and smoke as child objects, each with its own material.
 */
#include "content/figures/skeleton.h"
#include "content/modelling/solids.h"
#include "content/props/prop.h"
#include "content/props/props.h"
#include "platform/animation/clip_player.h"
#include "platform/particles/particle_emitter.h"

namespace content {
namespace {

// Serves both as the index of a joint in AddDoor's armature list and as the parent or binding
// number, so the order must be the same in both places.
enum DoorJoint { kFrame, kLeaf, kHandle };

// The hinge lies on the leaf's edge at x = -0.41, and the spindle within the stile that runs from
// 0.29 to 0.41.
constexpr Vec3 kHinge{-0.41f, 0, 0.02f}, kSpindle{0.345f, 1.02f, 0};

Shape DoorFrame() {
    // The posts begin at 0.413 and the lintel at 2.003, which leaves a gap of 0.003 around a leaf
    // that ends at 0.41 and 2.
    return Joined({WithMirrorImage(Plank({0.413f, 0, -0.06f}, {0.483f, 2.003f, 0.03f})),
                   Plank({-0.483f, 2.003f, -0.06f}, {0.483f, 2.073f, 0.03f})});
}

/// Stiles and rails around two sunken panels.
Shape DoorLeaf() {
    Shape leaf = WithMirrorImage(Plank({0.29f, 0.008f, -0.02f}, {0.41f, 2, 0.02f}));
    // The panel is 0.016 thick against 0.04 for the stiles, so it lies 0.012 deep on both sides.
    // It runs 0.01 into each stile, so no gap shows at the edges.
    leaf += Plank({-0.3f, 0.1f, -0.008f}, {0.3f, 1.9f, 0.008f}, 0);
    // Each pair is the bottom and top of a rail. The openings left between them, 0.22 to 0.82 and
    // 0.98 to 1.88, show the single panel as two.
    for (const auto [from, to] : {Vec2{0.008f, 0.22f}, {0.82f, 0.98f}, {1.88f, 2}}) {
        leaf += Plank({-0.29f, from, -0.02f}, {0.29f, to, 0.02f});
    }
    return leaf;
}

Shape DoorHandles() {
    // Built about the origin for the +z side, starting on the leaf's face at z = 0.02. A copy
    // mirrored in z serves the other side, and both are then moved to the spindle.
    const Shape front = Joined({
        Placed(Lathe({{0.026f, 0.02f}, {0.026f, 0.026f}, {0.02f, 0.029f}}, 20), {}, {90, 0, 0}),
        Sweep({{0, 0, 0.02f}, {0, 0, 0.055f}, {-0.004f, 0, 0.065f}, {-0.014f, 0, 0.069f}, {-0.12f, 0, 0.069f}}, 0.009f),
    });
    return Placed(Joined({front, Transformed(front, Mat4::Scale({1, 1, -1}))}), kSpindle);
}

/// The keys are seconds and degrees. They have level tangents, so each move eases in and out.
Shared<AnimationClip> DoorClip(std::string name, std::vector<CurveKey> swing, std::vector<CurveKey> press) {
    const auto clip = MakeShared<AnimationClip>();
    clip->name = std::move(name);
    // The paths spell out the joint names given in AddDoor. If a joint is renamed or moved to
    // another parent, these must change too, or the curve no longer finds it.
    clip->SetCurve("root_grp/Frame/Leaf", "localEulerAngles.y", Curve(std::move(swing)));
    clip->SetCurve("root_grp/Frame/Leaf/Handle", "localEulerAngles.z", Curve(std::move(press)));
    return clip;
}

void AddEmitter(SceneObject& model, std::string name, float height, float glow, const ParticleSettings& settings) {
    const auto material = MakeShared<Material>("Kuvo/Particle");
    // Copies the name, which must happen before it is moved into the new object below.
    material->name = name;
    material->SetFloat("_Glow", glow);
    const auto emitter = SceneObject::Create(std::move(name), model.GetTransform())->AddComponent<ParticleEmitter>();
    emitter->GetTransform().SetLocalPosition(kUp * height);
    emitter->settings = settings;
    emitter->materials = {material};
}

}  // namespace

void AddDoor(PackageWriter& package) {
    const Armature armature("pro_door",
                            {{{"Frame", -1, kZero}, {"Leaf", kFrame, kHinge}, {"Handle", kLeaf, kSpindle}}});
    // The material numbers 0, 1 and 2 index the list passed to AddSkin: walnut frame, oak leaf,
    // brass handles.
    const Shape door =
        Joined({BoundTo(WithMaterial(DoorFrame(), 0), kFrame), BoundTo(WithMaterial(DoorLeaf(), 1), kLeaf),
                BoundTo(WithMaterial(DoorHandles(), 2), kHandle)});
    armature.AddSkin(ToMesh(door, "Door"), {MakeMaterial(kWalnut), MakeMaterial(kOak), MakeMaterial(kBrass)});

    const auto player = armature.model->AddComponent<ClipPlayer>();
    player->playOnStart = false;
    // The handle is fully down at 0.35 s, before the leaf starts at 0.4 s, and comes back up
    // between 0.6 and 0.9 s while the leaf swings on to -95 degrees at 2 s.
    player->AddClip(DoorClip("Open", {{0.4f, 0}, {2, -95}}, {{0, 0}, {0.35f, 40}, {0.6f, 40}, {0.9f, 0}}));
    // Starts at -95 degrees, where "Open" ends. The handle is held down from 1.3 to 1.65 s, so it
    // is released only after the leaf has closed at 1.6 s.
    player->AddClip(DoorClip("Close", {{0, -95}, {1.6f, 0}}, {{1, 0}, {1.3f, 40}, {1.65f, 40}, {2, 0}}));
    AddProp(package, "门", *armature.model);
}

void AddCampfire(PackageWriter& package) {
    Part stones{"Stones", {"Stone", {0.5f, 0.49f, 0.48f}, 0.15f}, {}}, logs{"Logs", kWalnut, {}};
    for (int i = 0; i < 12; ++i) {
        // The sine gives uneven stones that are the same on every run. It stays within -1 and 1,
        // so heights range from 0.085 to 0.135.
        const float odd = std::sin(i * 2.4f), height = 0.11f + 0.025f * odd;
        const Shape stone = RoundedBox({0, height / 2, 0}, {0.18f - 0.015f * odd, height, 0.13f}, 0.05f);
        // The inner placement moves the stone out to 0.37 and twists it slightly; the outer one
        // turns it about the middle. Twelve steps of 30 degrees close the ring.
        stones.shapes.push_back(Placed(Placed(stone, {0, 0, 0.37f}, {0, 14 * odd, 0}), {}, {0, 30.0f * i, 0}));
    }
    for (int i = 0; i < 6; ++i) {
        // Each log leans from 0.25 out at the foot to 0.02 at the tip. The sideways 0.04 lets the
        // tips pass one another, and i % 3 varies their heights: 0.3, 0.33, 0.36.
        const Shape log = Sweep({{0, 0.03f, 0.25f}, {0.04f, 0.3f + 0.03f * (i % 3), 0.02f}}, 0.034f, 9);
        logs.shapes.push_back(Placed(log, {}, {0, 60.0f * i, 0}));
    }
    const Part ashes{
        "Ashes", {"Ash", {0.16f, 0.15f, 0.15f}, 0}, {Lathe({{0.34f, 0}, {0.2f, 0.025f}, {0, 0.035f}}, 16)}};
    const Ref<SceneObject> model = MakeModel("pro_campfire", {stones, logs, ashes});

    // The burst keeps a glow in it while the effect is held at its start.
    AddEmitter(*model, "Flames", 0.12f, 0.12f,
               {.rate = 170,
                .burst = 30,
                .seed = 1,
                .area = {0.13f, 0.05f, 0.13f},
                .spread = 8,
                .lifetime = {0.5f, 1},
                .speed = {0.3f, 0.65f},
                .size = {0.16f, 0.26f},
                .gravity = -0.09f,
                .startColor = {1, 0.72f, 0.2f, 0.7f},
                .endColor = {1, 0.36f, 0.02f, 0.8f},
                .growth = 0.15f,
                .fadeOut = 0.4f});
    AddEmitter(*model, "Sparks", 0.3f, 0.1f,
               {.rate = 14,
                .seed = 2,
                .area = {0.1f, 0.05f, 0.1f},
                .spread = 22,
                .lifetime = {0.8f, 1.6f},
                .speed = {0.6f, 1.2f},
                .size = {0.012f, 0.022f},
                .drag = 0.6f,
                .startColor = {1, 0.85f, 0.4f},
                .endColor = {1, 0.35f, 0.1f}});
    // Starts at 0.65, well above the log tips and the other two emitters, and has no glow, unlike
    // them.
    AddEmitter(*model, "Smoke", 0.65f, 0,
               {.rate = 9,
                .seed = 3,
                .area = {0.06f, 0.05f, 0.06f},
                .spread = 12,
                .lifetime = {2, 3},
                .speed = {0.3f, 0.45f},
                .size = {0.18f, 0.26f},
                .startColor = {0.3f, 0.29f, 0.28f, 0.25f},
                .endColor = {0.6f, 0.6f, 0.6f, 0.15f},
                .growth = 3,
                .fadeIn = 0.25f,
                .fadeOut = 0.6f});
    AddProp(package, "篝火", *model);
}

}  // namespace content
