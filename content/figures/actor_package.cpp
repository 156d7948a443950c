/*
 * Equips a figure with coloured sticks, a black head mask and dotted faces, and writes the
 * finished model into its package. AddAiProxies hangs the proxies below one inactive object and
 * hands references to them to the AIBones component. AddActor captures the model as a prefab, so
 * the proxies have to be in place before it runs. The table of dot faces drives both the proxy
 * faces and AiFaceNames, which keeps their order the same.
 */
#include "content/figures/actor_package.h"

#include "content/modelling/solids.h"
#include "content/stand_ins.h"
#include "platform/constraints/constraint.h"
#include "platform/io/json.h"

namespace content {
namespace {

using enum HumanBone;

/// A face of dots. Each value runs from -1 or 0 to 1.
struct DotFace {
    std::string_view name;
    // The table below fills these by position. At 0 eyesOpen flattens the eye to a line; a
    // negative smile pulls the corners of the mouth down.
    float eyesOpen, smile, mouthOpen, browTilt, browLift;
};

constexpr DotFace kDotFaces[] = {
    {"Neutral", 0.7f, 0, 0, 0, 0},         {"Smile", 0.6f, 0.8f, 0, 0, 0.2f}, {"Laugh", 0.2f, 1, 0.8f, 0, 0.4f},
    {"Angry", 0.55f, -0.5f, 0, -1, -0.5f}, {"Sad", 0.5f, -0.9f, 0, 1, 0},     {"Surprised", 1, -0.1f, 1, 0.2f, 1},
    {"EyesClosed", 0, 0.1f, 0, 0, -0.1f},
};

/// The landmarks as seen from the front, in metres from between the eyes.
std::vector<Vec2> Landmarks(const DotFace& face) {
    std::vector<Vec2> dots;
    const auto addPair = [&](Vec2 dot) {
        dots.push_back(dot);
        // A dot on the middle line is kept single. The tolerance of 0.1 mm lets a rounding error
        // in x pass as zero, where a test against 0 could double the dot.
        if (dot.x > 1e-4f) dots.push_back({-dot.x, dot.y});
    };
    for (int i = 0; i <= 8; ++i) {
        addPair(AroundSection(180 - 11.25f * i, 1.8f) * Vec2{0.068f, 0.096f + 0.01f * face.mouthOpen});
    }
    for (int i = 0; i < 5; ++i) {
        // The tilt pivots on the middle dot: at browTilt 1 the inner end rises by 4 mm and the
        // outer end sinks by 4 mm, and at -1 the reverse.
        const float arch = 0.004f * std::sin(kPi * i / 4), tilt = 0.002f * face.browTilt * (2 - i);
        addPair({0.014f + 0.01f * i, 0.024f + arch + tilt + 0.006f * face.browLift});
    }
    for (int i = 0; i < 6; ++i)
        addPair(Vec2{0.033f, 0} + AroundSection(30 + 60.0f * i) * Vec2{0.015f, 0.009f * face.eyesOpen});
    // The pupil is left out of a nearly shut eye, as in "Laugh" at 0.2 and "EyesClosed" at 0.
    if (face.eyesOpen > 0.3f) addPair({0.033f, 0});
    for (int i = 0; i < 4; ++i) addPair({0, -0.01f * i});
    for (int i = 0; i < 3; ++i) addPair({0.006f * i, -0.04f + 0.001f * i});
    // The outer edge of the lips comes first, then the inner one. With no lip thickness, the inner
    // edge closes to a line when mouthOpen is 0.
    for (const auto& [steps, lip] : {std::pair{6, 0.005f}, {4, 0.0f}}) {
        for (int i = 0; i <= steps; ++i) {
            const Vec2 around = AroundSection(180.0f * i / steps);
            // The lower lip moves seven times as far as the upper. For "Laugh", at 0.8, the outer
            // edge reaches 6.6 mm up and 16.2 mm down.
            const float gap = lip + face.mouthOpen * (around.y > 0 ? 0.002f : 0.014f);
            // The square leaves the middle of the mouth in place and lifts the corners most, by 6
            // mm at a full smile.
            addPair({around.x * (0.017f + lip + 0.004f * face.smile),
                     -0.06f + around.y * gap + 0.006f * face.smile * Square(around.x)});
        }
    }
    return dots;
}

Shape FaceProxy(const DotFace& face, Vec3 betweenEyes) {
    Shape dots;
    for (const Vec2 dot : Landmarks(face)) {
        // The flat landmarks are bent to the shape of a face: a bump of 16 mm stands for the nose,
        // centred 30 mm below the eyes, and the sides fall away with the distance from the middle.
        // At the eye, with x at 33 mm, that is about 6 mm back, which agrees with the eye depth in
        // StickFigure.
        const float nose = 0.016f * std::exp(-Square(dot.x / 0.01f) - Square((dot.y + 0.03f) / 0.018f));
        const Vec3 position = betweenEyes + ToVec3(dot, nose - 3.2e3f * Square(Square(dot.x)) - 2 * Square(dot.x));
        dots += Lathe({{0, -0.0018f}, {0.0018f, 0}, {0, 0.0018f}}, 4);
        // A dot has four points around its middle and one at each end. Only these last six are
        // moved, since the earlier dots are already in place; another profile or number of sides
        // needs another count.
        for (Point& point : std::span(dots.points).last(6)) point.position += position;
    }
    return dots;
}

/// Each limb has a hue of its own, which the submesh number stands for until the mesh is made.
Shared<Mesh> StickFigure(const Skeleton& skeleton, Vec3 betweenEyes) {
    Shape sticks;
    int count = 0;
    const auto add = [&](Vec3 from, Vec3 to, float radius, int joint) {
        const float length = Distance(from, to);
        const Shape stick = Lathe({{0, 0},
                                   {radius * 0.7f, length * 0.12f},
                                   {radius, length / 2},
                                   {radius * 0.7f, length * 0.88f},
                                   {0, length}},
                                  6);
        // The stick is made upright from the origin, then turned and moved to its start. A ball
        // closes its far end, and the whole follows the joint at its near end.
        Shape placed = Transformed(stick, Mat4::Trs(from, Quat::FromTo(kUp, to - from)));
        sticks += BoundTo(WithMaterial(placed += Ellipsoid(to, kOne * radius, 6), count++), joint);
    };
    for (const Joint& joint : skeleton.joints) {
        if (joint.parent < 0 || joint.bone == Jaw || joint.bone == LeftEye || joint.bone == RightEye) continue;
        const Joint& parent = skeleton.joints[joint.parent];
        // The range test needs the finger bones of both hands to be consecutive in HumanBone.
        const bool finger = parent.bone == LeftHand || parent.bone == RightHand ||
                            (parent.bone >= LeftThumbProximal && parent.bone <= RightLittleDistal);
        // A joint marked LastBone is drawn only at the end of a finger, where it gives the last
        // stick its tip. Elsewhere it is skipped.
        if (finger || joint.bone != LastBone)
            add(parent.position, joint.position, finger ? 0.004f : 0.014f, joint.parent);
    }
    const int head = skeleton.Find(Head);
    const Vec3 nose = betweenEyes + Vec3{0, -0.03f, 0.012f};
    add(skeleton.PositionOf(Head), nose, 0.011f, head);
    for (const float side : {-1.0f, 1.0f}) {
        const Vec3 eye = betweenEyes + Vec3{0.033f * side, 0, -0.006f};
        add(nose, eye, 0.008f, head);
        add(eye, betweenEyes + Vec3{0.075f * side, -0.01f, -0.09f}, 0.008f, head);
    }

    const Shared<Mesh> mesh = ToMesh(sticks, "AIBoneProxy", 180);
    mesh->colors.resize(mesh->positions.size());
    SubMesh all;
    // The hues begin 0, 0.618, 0.236, 0.854. They follow the order in which sticks were added, so
    // a change in the order of joints also changes the colours.
    for (int i = 0; const SubMesh& limb : mesh->subMeshes) {
        // Steps of the golden ratio keep neighbours far apart on the colour wheel.
        for (const uint32_t vertex : limb.indices)
            mesh->colors[vertex] = Color::FromHsv({Repeat(i * 0.618034f, 1), 1, 1});
        all.indices.insert(all.indices.end(), limb.indices.begin(), limb.indices.end());
        ++i;
    }
    // With the hue now held by the vertices, one submesh is enough and a single material draws all
    // limbs. The limbs can be merged only after the loop, which still reads them one by one.
    mesh->subMeshes = {all};
    return mesh;
}

Shared<Material> ProxyMaterial(std::string name, Color color) {
    const auto material = MakeShared<Material>("Kuvo/AIBones");
    material->name = std::move(name);
    material->SetMainColor(color);
    return material;
}

/// Goes with the head, yet lies outside the skeleton, where it would be taken for a bone.
Ref<SceneObject> AddHeadFollower(std::string name, SceneObject& parent, Ref<Transform> head) {
    const Ref<SceneObject> follower = SceneObject::Create(std::move(name), parent.GetTransform());
    follower->GetTransform().SetPosition(head->Position());
    const auto constraint = follower->AddComponent<ParentConstraint>();
    constraint->sources = {{head}};
    constraint->active = true;
    return follower;
}

}  // namespace

void AddActor(PackageWriter& package, SceneObject& model, const ActorInfo& info) {
    // Added before the capture, so that the prefab includes it.
    AddEngineComponent(model, "PoseComponent");
    package.Add(model.name + ".prefab", ObjectTemplate::Capture(model));
    const Json row{
        {"display_name", info.displayName}, {"name", model.name}, {"id", model.name}, {"actor_type", info.actorType}};
    package.AddText("config.json", ToText(Json::array({row}), 1));
    package.Add("matConfig@kuvomat.asset",
                EngineRecord("KuvoActorMaterialProfile",
                             {{"resourceName", Stored(model.name)}, {"matType", Stored(info.matType)}}));
}

// The armature has to be built from this same skeleton, because the joint number found in one is
// used as an index into the bones of the other. The point between the eyes must already include
// any shift of the head.
void AddAiProxies(const Armature& armature, const Skeleton& skeleton, const ActorLook& look) {
    const Ref<SceneObject> root = SceneObject::Create("AIProxies", armature.model->GetTransform());
    const Shared<Material> colours = ProxyMaterial("AIColours", kWhite);
    const auto sticks = armature.AddSkin(StickFigure(skeleton, look.betweenEyes), {colours}, root->GetTransform());

    const int head = skeleton.Find(Head);
    const auto addToHead = [&](const Shape& shape, std::string name, Shared<Material> material, SceneObject& parent) {
        const auto skin =
            armature.AddSkin(ToMesh(BoundTo(shape, head), std::move(name), 180), {material}, parent.GetTransform());
        // The mask and each face are switched off on their own as well as through the root, so
        // that switching on the root alone shows just the sticks.
        skin->GetObject().SetActive(false);
        return Ref<SceneObject>(skin->GetObject());
    };
    // The centre lies 98 mm behind the point between the eyes and the depth radius is 88 mm, so
    // the front of the mask stays 10 mm behind that point.
    const Shape skull = Ellipsoid(look.betweenEyes + Vec3{0, 0, -0.098f}, {0.062f, 0.1f, 0.088f}, 16);
    const Ref<SceneObject> mask = addToHead(skull, "AIMask", ProxyMaterial("AIMask", kBlack), *root);
    const Ref<SceneObject> faces = AddHeadFollower("AIExpressions", *root, armature.bones[head]);
    for (const DotFace& face : kDotFaces)
        addToHead(FaceProxy(face, look.betweenEyes), std::string(face.name), colours, *faces);
    root->SetActive(false);

    AddEngineComponent(*armature.model, "AIBones",
                       {{"meshRoot", Stored(look.meshRoot)},
                        {"bonesRoot", Stored(root)},
                        {"faceRoot", Stored(faces)},
                        {"faceMask", Stored(mask)},
                        {"boneTrans", Stored(Ref<SceneObject>(sticks->GetObject()))},
                        {"faceMesh", Stored(look.faceMesh)},
                        {"bodyMesh", Stored(look.bodyMesh)}});
}

std::vector<std::string> AiFaceNames() {
    std::vector<std::string> names;
    for (const DotFace& face : kDotFaces) names.emplace_back(face.name);
    return names;
}

}  // namespace content
