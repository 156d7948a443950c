/*
 * Makes the wearable pieces and writes them into a package. `AddClothes` walks `kEntries`, and for
 * an entry it builds the piece, turns it into a model with skin, body sliders and swinging bones,
 * and adds a mask and reference bones where they apply; the rows collected on the way become the
 * config. Joints that are not bones of the body are traced to the one they hang from by
 * `CarrierOf`, on which both the sliders and the swing depend.
 */
#include "content/figures/clothes/clothes.h"

#include "content/figures/base_body/body_shapes.h"
#include "content/figures/clothes/piece.h"
#include "content/modelling/paint.h"
#include "messages/Resources.pb.h"
#include "platform/cloth/bone_cloth.h"
#include "platform/io/json.h"

namespace content {
namespace {

using namespace base_body;
using namespace clothes;

/// A piece of the package: its id, the name it is shown by and its files are named after, the part of the body it
/// takes, the folder of its picture among the editor's icons, and how it is made.
struct Entry {
    std::string_view id, name, part, iconFolder;
    Piece (*make)();
};

// The name serves for prefab, mask and icon alike, so changing it renames all three; the id names
// the model, its row's path and the folder of its bones.
constexpr Entry kEntries[] = {{"sailor_blouse", "水手服", "服装上装", "outfit/tops", SailorBlouse},
                              {"pleated_skirt", "百褶裙", "服装下装", "outfit/bottoms", PleatedSkirt},
                              {"ankle_boots", "短靴", "服装鞋子", "outfit/shoes", AnkleBoots},
                              {"bob_hair", "波波头", "发型整体", "hairstyle/overall_hair", BobHair}};

/// The bone of the body that the joint is, or hangs from.
int CarrierOf(const Skeleton& skeleton, int joint) {
    // `LastBone` marks a joint that the body lacks. The climb ends only at a body bone, so an
    // extra joint needs one among its ancestors.
    const Joint& own = skeleton.joints[joint];
    return own.bone == HumanBone::LastBone ? CarrierOf(skeleton, own.parent) : joint;
}

/// The sliders know only the body's bones, and reshape the rest as they do what those hang from.
void AddBodyShapes(Mesh& mesh, const Skeleton& skeleton) {
    // The weights are swapped just while the sliders are computed, then put back so that the
    // chains can still move the mesh. A vertex shared by the head and a hair joint counts as head
    // in both slots meanwhile.
    const std::vector<BoneWeights> own = mesh.boneWeights;
    for (BoneWeights& vertex : mesh.boneWeights) {
        for (uint16_t& joint : vertex.bones) joint = static_cast<uint16_t>(CarrierOf(skeleton, joint));
    }
    base_body::AddBodyShapes(mesh);
    mesh.boneWeights = own;
}

void AddSwing(const Armature& armature, const Piece& piece) {
    std::vector<Ref<Transform>> roots;
    for (size_t i = 0; i < piece.skeleton.joints.size(); ++i) {
        const Joint& joint = piece.skeleton.joints[i];
        // True only for the first joint of a chain: its parent is a body bone, while the parent of
        // the second joint is not.
        if (joint.bone == HumanBone::LastBone && CarrierOf(piece.skeleton, joint.parent) == joint.parent) {
            roots.push_back(armature.bones[i]);
        }
    }
    if (roots.empty()) return;
    const Ref<BoneCloth> cloth = armature.model->AddComponent<BoneCloth>();
    cloth->rootBones = roots;
    cloth->settings = piece.swing;
    for (const Piece::Obstacle& obstacle : piece.obstacles) {
        const Transform& bone = *armature.bones[piece.skeleton.Find(obstacle.bone)];
        const Ref<ClothCollider> collider = bone.GetObject().AddComponent<ClothCollider>();
        // Obstacles are given in the figure's space and stored in the bone's, so that they follow
        // it; the armature must still be at rest here.
        collider->start = bone.InverseTransformPoint(obstacle.start);
        collider->end = bone.InverseTransformPoint(obstacle.end);
        collider->radius = obstacle.radius;
        cloth->colliders.push_back(collider);
    }
}

Shared<ObjectTemplate> MakeModel(const std::string& name, const Piece& piece) {
    const Armature armature(name, piece.skeleton);
    MakeHumanoid(armature, piece.skeleton);
    const Shared<Mesh> mesh = ToMesh(piece.shape, name + "_mesh", piece.hardAngle);
    AddBodyShapes(*mesh, piece.skeleton);
    armature.AddSkin(mesh, piece.materials);
    AddSwing(armature, piece);
    // Captured last, so that the template includes the skin and the swing.
    return ObjectTemplate::Capture(*armature.model);
}

Shared<Texture2D> MakeMask(const Shape& body, const Field& covered) {
    // Uses the body skin's own part and picture size, so that the mask lines up with it. For the
    // boots, height 0.10 turns black and 0.16 stays white.
    const auto mask = MakeShared<Texture2D>(
        PaintSurface(body, kBodySkin, 1024, [&](Vec3 position) { return covered(position) > 0 ? kBlack : kWhite; }));
    mask->wrap = Wrap::Clamp;
    return mask;
}

/// Where the joints are on the neutral body and at each end of each slider.
std::string ReferenceSkeleton(const Skeleton& skeleton) {
    Mesh joints;
    for (uint16_t i = 0; i < skeleton.joints.size(); ++i) {
        joints.positions.push_back(skeleton.joints[i].position);
        // Each joint poses as a vertex bound wholly to itself, so the sliders' offsets for the
        // vertices are the movements of the joints.
        joints.boneWeights.push_back({{i}, {1}});
    }
    AddBodyShapes(joints, skeleton);

    pb::ArchiveNode record;
    const auto addVariant = [&](const std::string& name, const std::vector<Vec3>& offsets) {
        pb::ArchiveNode& variant = *record.add_nodes();
        variant.set_name("Body." + name);
        for (size_t i = 0; i < skeleton.joints.size(); ++i) {
            pb::ArchiveNode& bone = *variant.add_nodes();
            bone.set_name(skeleton.joints[i].name);
            // Stored as a place on the figure, not relative to the parent: height 1.52 with an
            // offset of 0.01 is written as 1.53.
            const Vec3 position = joints.positions[i] + offsets[i];
            pb::Position& stored = *bone.mutable_root()->mutable_position();
            stored.set_x(position.x);
            stored.set_y(position.y);
            stored.set_z(position.z);
        }
    };
    addVariant("Body_Size_Nor", std::vector<Vec3>(skeleton.joints.size()));
    for (const BlendShape& shape : joints.blendShapes) addVariant(shape.name, shape.frames[0].positions);
    return record.SerializeAsString();
}

}  // namespace

void AddClothes(PackageWriter& package, std::string_view packagePath) {
    const Shape body = WholeSurface();
    Json rows = Json::array();
    for (const auto& [id, name, part, iconFolder, make] : kEntries) {
        const Piece piece = make();
        const std::string file(name);
        package.Add(file + ".prefab", MakeModel(std::string(id), piece));
        if (piece.covered) package.Add(file + "_mask.png", MakeMask(body, piece.covered));
        if (part.starts_with("发型")) {
            // Drops a four-character ending such as "_002", so "cloth/cloth_ch_vriod_002" gives
            // the folder "cloth/cloth_ch_vriod".
            const std::string_view folder = packagePath.substr(0, packagePath.size() - 4);
            package.AddText(fmt::format("assets/assets/{}/{}/bones.bytes", folder, id),
                            ReferenceSkeleton(piece.skeleton));
        }
        rows.push_back({{"id", id}, {"name", name}, {"part", part}, {"path", id}, {"rendererName", "Body"}});
    }
    package.AddText("config.json", ToText(rows, 1));
}

std::vector<ClothIcon> ClothIcons() {
    std::vector<ClothIcon> icons;
    for (const Entry& entry : kEntries) {
        // Must match the name under which `AddClothes` adds the model.
        icons.push_back({std::string(entry.name) + ".prefab",
                         fmt::format("icon/ch/ch_cp02/vriod/{}/{}", entry.iconFolder, entry.name)});
    }
    return icons;
}

// Builds the whole hairstyle for its skeleton alone, and names `BobHair` directly, so another
// hairstyle in `kEntries` would not change the result.
std::string HairReference() { return ReferenceSkeleton(BobHair().skeleton); }

}  // namespace content
