/*
 * Makes the packages of the base bodies, which differ by a row in one table: a form and a set of
 * slider values. AddBody cuts one surface into a body and a face mesh, gives them their blend
 * shapes, and skins them to a skeleton. The build is applied twice, to the joints by BuiltSkeleton
 * and to the skin by SetBuild, and the two must stay in step. Lip sync and proxies follow, and
 * then AddActor captures the model. The editor's face settings are written from the same face mesh
 * and shape list.
 */
#include "content/figures/base_body/base_body.h"

#include "content/figures/actor_package.h"
#include "content/figures/base_body/body_shapes.h"
#include "content/figures/base_body/face_shapes.h"
#include "content/figures/base_body/materials.h"
#include "content/stand_ins.h"
#include "platform/audio/lip_sync.h"
#include "platform/io/json.h"

namespace content {
namespace {

using namespace base_body;

/// One mesh's share of the surface.
struct Piece {
    Shared<Mesh> mesh;
    // For each mesh vertex, the number of its point in the whole surface. Several vertices may
    // come from one point, so data kept by point is looked up through this.
    std::vector<int> pointOfVertex;
};

/// The normals are those of the whole, so that no seam shows between two pieces.
Piece CutOut(const Shape& whole, std::string name, int firstPart, int endPart) {
    Shape shape = whole;
    // Only faces are removed, not points, so point numbers still count in the whole surface. The
    // range leaves out endPart.
    std::erase_if(shape.faces, [&](const Face& face) { return face.material < firstPart || face.material >= endPart; });
    // Part numbers restart at 0 for each piece, so the materials given to its skin must begin with
    // that of firstPart.
    for (Face& face : shape.faces) face.material -= firstPart;
    Piece piece;
    piece.mesh = ToMesh(shape, std::move(name), 180, &piece.pointOfVertex);
    const std::vector<Vec3> normals = PointNormals(whole);
    std::ranges::transform(piece.pointOfVertex, piece.mesh->normals.begin(), [&](int point) { return normals[point]; });
    AddBodyShapes(*piece.mesh);
    return piece;
}

void AddFaceShapes(const Piece& face) {
    for (const FaceShape& shape : FaceShapes()) {
        BlendShapeFrame frame;
        // Vertices that share a point get the same offset, so a shape cannot tear the mesh open
        // between them.
        for (const int point : face.pointOfVertex) frame.positions.push_back(shape.offsets[point]);
        face.mesh->AddBlendShape({"Expression." + shape.name, {std::move(frame)}});
    }
}

Shared<Resource> FaceShapeMapping() {
    FieldValue::List entries;
    // The type number is the position in FaceShapes, so the standard shapes have to come first
    // there and keep their order. The names are stored without the "Expression." that
    // AddFaceShapes puts before them on the mesh.
    for (int type = 0; type < kStandardFaceShapeCount; ++type) {
        const FaceShape& shape = FaceShapes()[type];
        const FieldValue::Record config{{"blendShapeType", Stored(type)}, {"shapeName", Stored(shape.name)}};
        entries.push_back(Stored(std::pair(shape.label, FieldValue{config})));
    }
    return EngineRecord("FaceShapeMapping", {{"faceConfigs", {entries}}});
}

/// A place to pull the face by. A shape follows a drag up or to the right of the screen, or with a "-" before its name
/// the opposite one. "*" stands for the side: such a point is there twice, and is given for the figure's left, which
/// is the right of the screen.
struct ControlPoint {
    Vec2 place;
    std::vector<std::string> horizontal, vertical;
};

Json ShapeItems(const std::vector<std::string>& names, std::string_view side, bool mirrored) {
    Json items = Json::array();
    // Works on a copy of the name, because the same list is read again for the other side.
    for (std::string name : names) {
        const bool reversed = name.starts_with('-');
        if (reversed) name.erase(0, 1);
        if (name.ends_with('*')) name.replace(name.size() - 1, 1, side);
        // Two reversals cancel out: "-MouthPucker" is reversed at the left corner of the mouth but
        // not at the right one. For the left, "-BrowDown*" becomes "BrowDownLeft" with is_reverse
        // true.
        items.push_back({{"name", name}, {"is_reverse", reversed != mirrored}});
    }
    return items;
}

Json ShapeConfig(const Mesh& face) {
    const ControlPoint controls[] = {
        {{0.016f, 1.526f}, {}, {"BrowInnerUp", "-BrowDown*"}},
        {{0.050f, 1.529f}, {}, {"BrowOuterUp*"}},
        {{kEyeCentre.x, 1.514f}, {}, {"EyeWide*", "-EyeBlink*"}},
        {{kEyeCentre.x, 1.490f}, {}, {"EyeSquint*"}},
        {{0.044f, 1.462f}, {"CheekPuff"}, {"CheekSquint*"}},
        {kMouthCorner, {"MouthStretch*", "-MouthPucker"}, {"MouthSmile*", "-MouthFrown*"}},
        {kNoseTip, {}, {"NoseSneerLeft", "NoseSneerRight"}},
        {{0, 1.446f}, {"MouthLeft", "-MouthRight"}, {"MouthUpperUpLeft", "MouthUpperUpRight"}},
        {{0, 1.434f}, {}, {"-MouthLowerDownLeft", "-MouthLowerDownRight"}},
        {{0, 1.416f}, {"JawLeft", "-JawRight"}, {"-JawOpen"}},
    };
    Json points = Json::array();
    for (const ControlPoint& control : controls) {
        for (const bool right : {false, true}) {
            // A point on the middle line is written once, as a left one, so its shapes must be
            // spelled out in full and not use "*".
            if (right && control.place.x == 0) continue;
            // The figure's right is at positive x, where the places are given, so it is the left
            // point that gets mirrored.
            const Vec3 position = OnFace(control.place) * Vec3{right ? 1.0f : -1.0f, 1, 1};
            // The handle is tied to a vertex of the unshaped mesh. On a tie the first vertex wins.
            const auto nearest =
                std::ranges::min_element(face.positions, {}, [&](Vec3 p) { return Distance(p, position); });
            const std::string_view side = right ? "Right" : "Left";
            // Numbers start at 1. Only sideways drags are mirrored: moving outwards is rightwards
            // on the screen at the figure's left corner and leftwards at its right, whereas up is
            // up on both sides.
            points.push_back({{"index", points.size() + 1},
                              {"meshIndex", nearest - face.positions.begin()},
                              {"horizontalShapes", ShapeItems(control.horizontal, side, right)},
                              {"verticalShapes", ShapeItems(control.vertical, side, false)}});
        }
    }
    // The path repeats the names "Meshes" and "Face" from AddBody and has to change with them.
    return {{"path", "Meshes/Face"}, {"points", points}};
}

/// The mouth follows a voice with the five vowel shapes of the face, once a sound is given to it.
void AddLipSync(SceneObject& model, const Ref<SkinnedMeshRenderer>& face) {
    const auto lips = model.AddComponent<LipSync>();
    constexpr std::pair<Vowel, std::string_view> kShapes[] = {
        {Vowel::A, "A"}, {Vowel::I, "I"}, {Vowel::U, "U"}, {Vowel::E, "E"}, {Vowel::O, "O"}};
    for (const auto& [vowel, shape] : kShapes) {
        // The face shapes must be on the mesh by now. The index is stored, so their order may not
        // change afterwards.
        const std::optional<int> index = face->mesh->FindBlendShape(fmt::format("Expression.{}", shape));
        if (!index) throw Error("The face has no shape {}", shape);
        lips->expressions.push_back({.vowel = vowel, .mesh = face, .blendShape = *index});
    }
}

struct BaseBodyKind {
    std::string_view id;
    std::string_view displayName;
    std::string_view actorType;
    std::vector<BuildSetting> build;
    BodyForm form = BodyForm::Female;
};

// Each keeps the head of the neutral body, so that faces, looks and expressions fit them all.
const std::vector<BaseBodyKind>& BaseBodyKinds() {
    // The table lives as long as the program, which keeps the spans returned by BuildOf valid. A
    // key should stand only once in a build: a repeat would move the joints again but merely set
    // the skin's weight anew.
    static const std::vector<BaseBodyKind> kinds = {
        {"ch_vriod_002", "基础素体", "Vriod", {}},
        {"ch_vriod_001",
         "Vriod基准男性",
         "Vriod",
         {{"Body_Size", 0.6f}, {"Shoulder_Width", 0.8f}, {"Torso_Length", 0.4f}, {"Neck_Length", 0.3f}},
         BodyForm::Male},
        {"ch_vriod_003",
         "Vriod基准女性2",
         "Vriod",
         {{"Body_Size", -0.5f}, {"Leg_Length", 0.5f}, {"Shoulder_Width", -0.4f}}},
        {"ch_cc_001",
         "CC基准男性",
         "Iclone",
         {{"Body_Size", 0.9f}, {"Shoulder_Width", 1}, {"Arm_Length", 0.4f}, {"Hand_Size", 0.5f}, {"Foot_Size", 0.5f}},
         BodyForm::Male},
        {"ch_cc_002", "CC基准女性", "Iclone", {{"Body_Size", 0.3f}, {"Leg_Length", 0.7f}, {"Shoulder_Width", -0.2f}}},
    };
    return kinds;
}

const BaseBodyKind& KindOf(std::string_view id) {
    const auto kind = std::ranges::find(BaseBodyKinds(), id, &BaseBodyKind::id);
    if (kind == BaseBodyKinds().end()) throw Error("No base body is called {}", id);
    return *kind;
}

/// The neutral skeleton, with each bone where the build's sliders move it.
Skeleton BuiltSkeleton(std::span<const BuildSetting> build) {
    const Skeleton neutral = HumanSkeleton();
    Skeleton built = neutral;
    for (const auto& [key, value] : build) {
        const auto slider = std::ranges::find(BodySliders(), key, &BodySlider::key);
        if (slider == BodySliders().end()) throw Error("No body slider is called {}", key);
        // Each slider is measured against the neutral skeleton by itself and its shift is added,
        // so the order of the settings does not matter. This is also how blend shapes add up on
        // the skin.
        const Skeleton moved = ReshapedSkeleton(*slider, value);
        for (size_t i = 0; i < built.joints.size(); ++i)
            built.joints[i].position += moved.joints[i].position - neutral.joints[i].position;
    }
    return built;
}

/// The skin takes the build through the sliders' own shapes, weighted as the editor weights them: 100 at either end.
void SetBuild(SkinnedMeshRenderer& skin, std::span<const BuildSetting> build) {
    for (const auto& [key, value] : build) {
        // The two directions of a slider are separate shapes, and the sign picks one: Leg_Length
        // at 0.5 sets "Leg_Length_Pos" to 50, and Body_Size at -0.5 sets "Body_Size_Neg" to 50.
        const std::string shape = fmt::format("{}{}", key, value > 0 ? "_Pos" : "_Neg");
        const std::optional<int> index = skin.mesh->FindBlendShape(shape);
        if (!index) throw Error("The skin has no shape {}", shape);
        skin.SetBlendShapeWeight(*index, std::abs(value) * 100);
    }
}

void AddBody(PackageWriter& package, const BaseBodyKind& kind) {
    // The surface depends on the form but not on the build, so bodies of one form share their
    // unshaped meshes.
    const Shape surface = WholeSurface({}, kind.form);
    const Piece body = CutOut(surface, "Body", kBodySkin, kFaceSkin),
                face = CutOut(surface, "Face", kFaceSkin, kPartCount);
    AddFaceShapes(face);
    const std::vector<Shared<Material>> materials = MakeMaterials(surface, kind.form);

    const Skeleton skeleton = BuiltSkeleton(kind.build);
    const Armature armature(std::string(kind.id), skeleton);
    MakeHumanoid(armature, skeleton);
    const Ref<SceneObject> meshes = SceneObject::Create("Meshes", armature.model->GetTransform());
    const auto bodySkin = armature.AddSkin(body.mesh, {materials[kBodySkin]}, meshes->GetTransform());
    // These materials start at kFaceSkin because CutOut counts the parts of the face from there.
    const auto faceSkin =
        armature.AddSkin(face.mesh, {materials.begin() + kFaceSkin, materials.end()}, meshes->GetTransform());
    SetBuild(*bodySkin, kind.build);
    // Both skins need the same weights, or the body and the face would part where they meet.
    SetBuild(*faceSkin, kind.build);

    AddLipSync(*armature.model, faceSkin);
    // The head is carried unchanged, so the point between the eyes moves with it.
    const Vec3 headShift = skeleton.PositionOf(HumanBone::Head) - HumanSkeleton().PositionOf(HumanBone::Head);
    // The face renderer comes before the body renderer here, in the order of the fields of
    // ActorLook.
    AddAiProxies(armature, skeleton, {meshes, faceSkin, bodySkin, OnFace({0, kEyeCentre.y}) + headShift});
    AddActor(package, *armature.model,
             {std::string(kind.displayName), std::string(kind.actorType), ActorMatType::Toon});
    package.AddText("shape_config.json", ToText(ShapeConfig(*face.mesh), 1));
    package.Add("FaceShapeConfig.asset", FaceShapeMapping());
}

}  // namespace

// An unknown id throws; an empty span means the neutral build.
std::span<const BuildSetting> BuildOf(std::string_view id) { return KindOf(id).build; }

void AddBaseBody(PackageWriter& package) { AddBody(package, KindOf("ch_vriod_002")); }
void AddVriodMaleBody(PackageWriter& package) { AddBody(package, KindOf("ch_vriod_001")); }
void AddVriodSlenderBody(PackageWriter& package) { AddBody(package, KindOf("ch_vriod_003")); }
void AddCcMaleBody(PackageWriter& package) { AddBody(package, KindOf("ch_cc_001")); }
void AddCcFemaleBody(PackageWriter& package) { AddBody(package, KindOf("ch_cc_002")); }

}  // namespace content
