#include "import/mmd/model/mmd_model.h"

#include <map>
#include <set>
#include <unordered_map>
#include <unordered_set>

#include "core/preferences/preference_setting_com.h"
#include "import/mmd/image/texture_image.h"
#include "import/mmd/manager/mmd_cache_model.h"
#include "import/mmd/model/avatar_maker.h"
#include "import/mmd/model/material_loader.h"
#include "import/mmd/model/mmd_human_bones.h"
#include "import/mmd/model/mmd_vexa_config.h"
#include "import/mmd/reader/mmd_reader_util.h"
#include "platform/base/text.h"
#include "platform/base/type_name.h"
#include "platform/cloth/bone_cloth.h"
#include "platform/device/folders.h"
#include "platform/physics/collider.h"
#include "platform/rendering/renderer.h"
#include "platform/runtime/worker.h"

namespace Kuvo3 {
namespace {

using SkinningType = SkinningOperator::SkinningType;

/// The humanoid bones of the dictionary, in its order, each with the MMD bone that plays it.
constexpr std::string_view kDictionaryBones[] = {
    "Hips",
    "LeftUpperLeg",
    "RightUpperLeg",
    "LeftLowerLeg",
    "RightLowerLeg",
    "LeftFoot",
    "RightFoot",
    "Spine",
    "Chest",
    "Neck",
    "Head",
    "LeftShoulder",
    "RightShoulder",
    "LeftUpperArm",
    "RightUpperArm",
    "LeftLowerArm",
    "RightLowerArm",
    "LeftHand",
    "RightHand",
    "LeftToes",
    "RightToes",
    "LeftEye",
    "RightEye",
    "Jaw",
    "Left Thumb Proximal",
    "Left Thumb Intermediate",
    "Left Thumb Distal",
    "Left Index Proximal",
    "Left Index Intermediate",
    "Left Index Distal",
    "Left Middle Proximal",
    "Left Middle Intermediate",
    "Left Middle Distal",
    "Left Ring Proximal",
    "Left Ring Intermediate",
    "Left Ring Distal",
    "Left Little Proximal",
    "Left Little Intermediate",
    "Left Little Distal",
    "Right Thumb Proximal",
    "Right Thumb Intermediate",
    "Right Thumb Distal",
    "Right Index Proximal",
    "Right Index Intermediate",
    "Right Index Distal",
    "Right Middle Proximal",
    "Right Middle Intermediate",
    "Right Middle Distal",
    "Right Ring Proximal",
    "Right Ring Intermediate",
    "Right Ring Distal",
    "Right Little Proximal",
    "Right Little Intermediate",
    "Right Little Distal",
    "UpperChest",
};

const std::vector<MMDBoneName>& BoneNames() {
    static const std::vector<MMDBoneName> kNames = [] {
        std::vector<MMDBoneName> names;
        for (const std::string_view humanoid : kDictionaryBones) {
            const std::optional<platform::HumanBone> bone = platform::FindHumanBone(humanoid);
            if (!bone) throw Error("\"{}\" names no humanoid bone", humanoid);
            names.push_back({humanoid, MMDNameOf(*bone)});
        }
        return names;
    }();
    return kNames;
}

using MorphShape = MMDModel::MorphShape;

bool IsPmd(const std::filesystem::path& path) { return ToLower(path.extension().string()) == ".pmd"; }

std::vector<MorphShape> MakeMorphShapes(const RawMMDModel& model, bool skipBaseFace) {
    const int n = static_cast<int>(model.Vertices.size());
    std::vector<MorphShape> shapes;
    for (const Morph& morph : model.Morphs) {
        if (morph.Type != Morph::MorphType::MorphTypeVertex) continue;
        // The base face of the older format lists the absolute positions of the face's vertices: as a shape it
        // would throw them all to twice their place.
        if (skipBaseFace && morph.Category == Morph::MorphCategory::MorphCatSystem) continue;
        MorphShape shape{morph.Name, std::vector<Vec3>(n), std::vector<Vec3>(n)};
        bool applied = false;
        for (const Morph::MorphData& data : morph.MorphDatas) {
            const auto* entry = std::get_if<VertexMorphData>(&data);
            if (!entry || entry->VertexIndex < 0 || entry->VertexIndex >= n) continue;
            shape.positions[entry->VertexIndex] = entry->Offset;
            shape.normals[entry->VertexIndex] = model.Vertices[entry->VertexIndex].Normal;
            applied = true;
        }
        if (applied) shapes.push_back(std::move(shape));
    }
    return shapes;
}

std::vector<std::string> MaterialMorphNamesOf(const RawMMDModel& model) {
    std::vector<std::string> names;
    for (const Morph& morph : model.Morphs) {
        if (morph.Type == Morph::MorphType::MorphTypeMaterial) names.push_back(morph.Name);
    }
    return names;
}

/// Whether two bodies collide: each lets the other's group in.
bool MeetEachOther(const MMDRigidBody& a, const MMDRigidBody& b) {
    const auto lets = [](const MMDRigidBody& body, int32_t group) {
        return group >= 0 && group < 16 && (body.CollisionMask & (1u << group)) != 0;
    };
    return lets(a, b.CollisionGroup) && lets(b, a.CollisionGroup);
}

/// The turns that a joint lets the body that hangs from it make, in our axes, about `frame`. The file gives them in
/// radians, which are read as positions are (scaled down, with x and z negated). An axis whose low limit lies above its
/// high one turns freely, as the physics that the files are made for has it, and one whose limits meet is held there.
/// Files limit front hair, skirts and long hair to a few degrees towards the body and tens away from it, and so show
/// that their angles turn the body the other way round from its own rotations: back in our axes, x and z keep the
/// file's limits and y takes them the other way round.
platform::BendLimits BendLimitsOf(const Joint& joint, Quat frame) {
    constexpr float kToDegrees = 57.29578f / MMDReaderUtil::WorldSizeAmplifier;
    const Vec3 asRead{-1, 1, -1};
    const Vec3 low = joint.RotationLowLimit * asRead * kToDegrees, high = joint.RotationHiLimit * asRead * kToDegrees;
    platform::BendLimits limits{.frame = frame};
    for (int axis = 0; axis < 3; ++axis) {
        if (low[axis] > high[axis]) continue;
        limits.low[axis] = axis == 1 ? -high[axis] : low[axis];
        limits.high[axis] = axis == 1 ? -low[axis] : high[axis];
    }
    return limits;
}

/// What a body is to the hair and skirts that keep out of it: the shape of its collider, roughly.
Ref<ClothCollider> AddClothObstacle(SceneObject& object, const MMDRigidBody& body) {
    const Ref<ClothCollider> obstacle = object.AddComponent<ClothCollider>();
    const Vec3 size = body.Dimemsions;
    switch (body.Shape) {
        case MMDRigidBody::RigidBodyShape::RigidShapeSphere:
            obstacle->start = obstacle->end = {};
            obstacle->radius = size.x;
            break;
        case MMDRigidBody::RigidBodyShape::RigidShapeCapsule:
            // Its round ends lie on its own y, the height apart.
            obstacle->start = {0, -size.y / 2, 0};
            obstacle->end = {0, size.y / 2, 0};
            obstacle->radius = size.x;
            break;
        case MMDRigidBody::RigidBodyShape::RigidShapeBox: {
            // A box, given by half its sides, becomes the capsule along its longest side that covers its thickest
            // cross-section: hair is better kept a little off a flat side than let through an edge.
            int longest = 0;
            for (int axis = 1; axis < 3; ++axis) {
                if (size[axis] > size[longest]) longest = axis;
            }
            const float radius = std::max(size[(longest + 1) % 3], size[(longest + 2) % 3]);
            Vec3 half{0, 0, 0};
            half[longest] = std::max(size[longest] - radius, 0.0f);
            obstacle->start = -half;
            obstacle->end = half;
            obstacle->radius = radius;
            break;
        }
    }
    return obstacle;
}

// Bones nest no deeper than the objects of other models may: what walks a figure's hierarchy, saving and cloning among
// it, goes down it one call a level.
constexpr int kMaxBoneDepth = 1000;

void RefuseDeepBones(const std::vector<Bone>& bones) {
    const auto count = std::ssize(bones);
    std::vector<int> depths(bones.size(), 0);
    std::vector<int32_t> chain;
    for (int32_t start = 0; start < count; ++start) {
        // Up to the first bone whose depth is known, or past the root; a circle of parents ends where it comes round.
        chain.clear();
        int32_t bone = start;
        while (bone >= 0 && bone < count && depths[bone] == 0 && std::ssize(chain) < count) {
            chain.push_back(bone);
            depths[bone] = -1;
            bone = bones[bone].ParentIndex;
        }
        int depth = bone >= 0 && bone < count ? std::max(depths[bone], 0) : 0;
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) depths[*it] = ++depth;
        if (depth > kMaxBoneDepth) {
            throw Error("The bone \"{}\" lies more than {} levels deep", bones[start].Name, kMaxBoneDepth);
        }
    }
}

}  // namespace

// ---- Tables ----

const std::vector<MMDBoneName>& MMDModel::Vexa_MMDBoneNameDictionary() { return BoneNames(); }

std::optional<std::string_view> MMDModel::MMDBoneOf(std::string_view humanoid) {
    for (const MMDBoneName& entry : BoneNames()) {
        if (entry.humanoid == humanoid) return entry.mmd;
    }
    return std::nullopt;
}

bool MMDModel::IsMappedMMDBone(std::string_view name) { return HumanBoneOfMMD(name).has_value(); }

const OrderedMap<std::string, std::string>& MMDModel::Alt_OriginalNameDictionary() {
    static const OrderedMap<std::string, std::string> kNames = {
        {"右足先EX", "右つま先"}, {"左足先EX", "左つま先"}, {"右ひじ袖", "右ひじ"}, {"左ひじ袖", "左ひじ"}};
    return kNames;
}

// ---- Import ----

Routine MMDModel::ImportModel(std::string filePath, bool autoShowModel, Ref<MMDModel>& model) {
    model = nullptr;
    const Ref<SceneObject> object = SceneObject::Create("MMDModel");
    const Ref<MMDModel> component = object->AddComponent<MMDModel>();
    Log("VEXAMMD已经选择了路径{}", filePath);
    bool succeeded = false;
    co_await component->LoadModel(filePath, succeeded);
    if (!component) co_return;
    const std::string failure = component->failure_;
    model = component->Conclude(succeeded, autoShowModel);
    // Whoever asked must be able to say why nothing came.
    if (!succeeded) throw Error("{} could not be built: {}", filePath, failure.empty() ? "it was removed" : failure);
}

Ref<MMDModel> MMDModel::ImportModelNow(const std::string& filePath, bool autoShowModel) {
    const Ref<SceneObject> object = SceneObject::Create("MMDModel");
    const Ref<MMDModel> component = object->AddComponent<MMDModel>();
    Log("VEXAMMD已经选择了路径{}", filePath);
    bool succeeded = false;
    try {
        component->modelPath_ = filePath;
        component->ReadAndBuildMesh(filePath);
        component->AddMorphShapes(MakeMorphShapes(*component->rawModel_, IsPmd(filePath)));
        const std::vector<std::string> names = MaterialMorphNamesOf(*component->rawModel_);
        component->materialMorphNames_.insert(component->materialMorphNames_.end(), names.begin(), names.end());
        component->BuildScene(filePath);
        succeeded = true;
    } catch (const std::exception&) {
        LogCurrentException();
    }
    return component->Conclude(succeeded, autoShowModel);
}

Ref<MMDModel> MMDModel::Conclude(bool succeeded, bool autoShowModel) {
    if (!succeeded) {
        // Nothing of a model that failed stays behind: a half-built object would show up as an empty prop.
        GetObject().Destroy();
        return nullptr;
    }
    if (autoShowModel) ShowModel();
    return this;
}

Routine MMDModel::LoadModel(std::string filePath, bool& succeeded) {
    succeeded = false;
    modelPath_ = filePath;
    // The model may be destroyed while the workers run; then nothing more is built.
    const Ref<MMDModel> self = this;
    try {
        ReadAndBuildMesh(filePath);
        co_await AttachVertexMorph(mesh_);
        if (!self) co_return;
        co_await SearchForMaterialMorph();
        if (!self) co_return;
        BuildScene(filePath);
        succeeded = true;
    } catch (const std::exception& failure) {
        LogCurrentException();
        if (self) failure_ = failure.what();
    }
}

void MMDModel::BuildScene(const std::filesystem::path& filePath) {
    MMDUtils::ClearAllTransformChild(GetTransform());
    CreateBones();
    InitializeBoneDictionaries();
    const std::filesystem::path folder = std::filesystem::absolute(filePath).parent_path();
    MaterialLoader materialLoader(std::make_shared<TextureLoader>(folder, MaxTextureSize, ItemFolderOf(folder)));
    BuildRendererAndMaterials(materialLoader, MMDVexaConfig{});
    MaterialMorphRemover::HideMaterialMorphs(*this);
    for (const Ref<Transform>& bone : boneTransforms_) Log("{}", bone->GetName());
    AttachPhysicComponents();
}

void MMDModel::ReadAndBuildMesh(const std::filesystem::path& path) {
    const std::filesystem::path folder = std::filesystem::absolute(path).parent_path();
    Log("VEXAMMD已经选择了路径0{}", folder.string());
    Log("VEXAMMD已经选择了路径2{}", path.string());
    auto raw = std::make_shared<RawMMDModel>(ModelReader::LoadMmdModel(path, readConfig_));
    rawModel_ = raw;
    Log("VEXAMMD读取模型位置：{}", path.string());
    // Some files leave the model unnamed; it is then known by its file, as its stored item is.
    GetObject().name = Trim(raw->Name).empty() ? path.stem().string() : raw->Name;
    Log("VEXAMMD读取模型位置：{}", folder.string());
    Log("VEXAMMD读取模型位置：{}", path.filename().string());

    const int n = static_cast<int>(raw->Vertices.size());
    if (raw->Bones.size() > std::numeric_limits<uint16_t>::max() + size_t{1}) {
        throw Error("The model has {} bones, more than a mesh can weight", raw->Bones.size());
    }
    RefuseDeepBones(raw->Bones);
    for (const int32_t index : raw->TriangleIndexes) {
        if (index < 0 || index >= n) throw Error("Triangle index {} is no vertex of {}", index, n);
    }
    const Shared<Mesh> mesh = MakeShared<Mesh>();
    mesh->name = path.filename().string();
    FillSubMesh(*mesh, *raw);
    mesh->positions.resize(n);
    mesh->normals.resize(n);
    mesh->boneWeights.resize(n);
    mesh->uvs.resize(n);
    Utils::MmdUvToVexaUv(ExtratUv(raw->Vertices), mesh->uvs);
    const int boneCount = static_cast<int>(raw->Bones.size());
    for (int i = 0; i < n; ++i) {
        const Vertex& vertex = raw->Vertices[i];
        mesh->positions[i] = vertex.Coordinate;
        mesh->normals[i] = vertex.Normal;
        mesh->boneWeights[i] = ConvertBoneWeight(vertex.SkinningOperator, boneCount);
    }
    mesh->MarkChanged();
    mesh_ = mesh;
}

std::vector<float> MMDModel::ExtratUv(std::span<const Vertex> vertices) {
    std::vector<float> uvs(2 * vertices.size());
    for (size_t i = 0; i < vertices.size(); ++i) {
        uvs[2 * i] = vertices[i].UvCoordinate.x;
        uvs[2 * i + 1] = vertices[i].UvCoordinate.y;
    }
    return uvs;
}

void MMDModel::FillSubMesh(Mesh& mesh, const RawMMDModel& model) {
    const std::span<const int32_t> triangles = model.TriangleIndexes;
    const int64_t triangleCount = std::ssize(triangles) / 3;
    mesh.subMeshes.assign(model.Parts.size(), {});
    for (size_t i = 0; i < model.Parts.size(); ++i) {
        const Part& part = model.Parts[i];
        if (part.BaseShift < 0 || part.TriangleIndexNum < 0 ||
            (int64_t{part.BaseShift} + part.TriangleIndexNum) / 3 > triangleCount) {
            LogError("too many triangles in model part {}", i);
            continue;
        }
        const std::vector<int32_t> indexes = MMDUtils::ArrayToList(triangles, part.BaseShift, part.TriangleIndexNum);
        mesh.subMeshes[i].indices.assign(indexes.begin(), indexes.end());
    }
}

BoneWeights MMDModel::ConvertBoneWeight(const SkinningOperator& op, int boneCount) {
    BoneWeights weights;
    int slot = 0;
    const auto add = [&](int32_t bone, float weight) {
        // Files write -1 for a slot that they do not use.
        const bool valid = bone >= 0 && bone < boneCount;
        weights.bones[slot] = valid ? static_cast<uint16_t>(bone) : 0;
        weights.weights[slot] = valid ? weight : 0;
        ++slot;
    };
    switch (op.Type) {
        case SkinningType::SkinningBdef1: add(std::get<Bdef1>(op.Param).BoneId, 1); break;
        case SkinningType::SkinningBdef2: {
            const Bdef2& p = std::get<Bdef2>(op.Param);
            add(p.BoneId[0], p.BoneWeight);
            add(p.BoneId[1], 1 - p.BoneWeight);
            break;
        }
        case SkinningType::SkinningSdef: {
            const Sdef& p = std::get<Sdef>(op.Param);
            add(p.BoneId[0], p.BoneWeight);
            add(p.BoneId[1], 1 - p.BoneWeight);
            break;
        }
        case SkinningType::SkinningBdef4: {
            const Bdef4& p = std::get<Bdef4>(op.Param);
            for (int k = 0; k < 4; ++k) add(p.BoneId[k], p.BoneWeight[k]);
            break;
        }
        default: throw Error("Skinning type {} is not known", static_cast<int>(op.Type));
    }
    return weights;
}

Routine MMDModel::AttachVertexMorph(Shared<Mesh> mesh) {
    auto making =
        OnWorker([raw = rawModel_, skipBaseFace = IsPmd(modelPath_)] { return MakeMorphShapes(*raw, skipBaseFace); });
    std::vector<MorphShape> shapes = co_await making;
    AddMorphShapes(std::move(shapes), *mesh);
}

void MMDModel::AddMorphShapes(std::vector<MorphShape> shapes) { AddMorphShapes(std::move(shapes), *mesh_); }

void MMDModel::AddMorphShapes(std::vector<MorphShape> shapes, Mesh& mesh) {
    // For each name that came again, the number to try next: shapes are only added, so the numbers below it are
    // taken, and a file that repeats one name thousands of times is not searched from 2 for each.
    std::unordered_map<std::string, int> nextNumber;
    for (MorphShape& shape : shapes) {
        try {
            // Files repeat a name now and then. Each morph is still a face of its own, so a later one is numbered,
            // and a motion that names the face drives the first.
            std::string name = shape.name;
            if (mesh.FindBlendShape(name)) {
                int& n = nextNumber.try_emplace(shape.name, 2).first->second;
                do name = fmt::format("{}_{}", shape.name, n++);
                while (mesh.FindBlendShape(name));
            }
            if (name != shape.name)
                LogWarning("The morph \"{}\" is there twice; the later one is \"{}\"", shape.name, name);
            mesh.AddBlendShape({std::move(name), {{100, std::move(shape.positions), std::move(shape.normals), {}}}});
        } catch (const std::exception& error) {
            LogWarning("mmd导入捕获到错误 {}", error.what());
        }
    }
    mesh.MarkChanged();
}

Routine MMDModel::SearchForMaterialMorph() {
    const Ref<MMDModel> self = this;
    auto searching = OnWorker([raw = rawModel_] { return MaterialMorphNamesOf(*raw); });
    std::vector<std::string> names = co_await searching;
    if (!self) co_return;
    materialMorphNames_.insert(materialMorphNames_.end(), names.begin(), names.end());
}

void MMDModel::CreateBones() {
    if (!rawModel_) throw Error("モデルがないため骨構造を作れません");
    const std::vector<Bone>& bones = rawModel_->Bones;
    boneTransforms_.clear();
    for (const Bone& bone : bones) {
        const Ref<SceneObject> object = SceneObject::Create(bone.Name, &GetTransform());
        object->GetTransform().SetPosition(bone.Position);
        object->GetTransform().SetRotation(Quat{});
        boneTransforms_.push_back(&object->GetTransform());
    }
    BuildUpParentChildStructure();
}

void MMDModel::BuildUpParentChildStructure() {
    const std::vector<Bone>& bones = rawModel_->Bones;
    // Built up as the model's hierarchy under "Root".
    const Ref<SceneObject> root = SceneObject::Create("Root", &GetTransform());
    root->GetTransform().SetLocal({});
    modelRootTransform_ = &root->GetTransform();
    const int count = static_cast<int>(bones.size());
    for (int i = 0; i < count; ++i) boneTransforms_[i]->SetParent(modelRootTransform_, Keep::World);
    for (int i = 0; i < count; ++i) {
        const int32_t parent = bones[i].ParentIndex;
        if (parent < 0 || parent >= count) continue;
        // A bone that would close a circle of parents stays under "Root".
        if (parent == i || boneTransforms_[parent]->IsChildOf(boneTransforms_[i])) continue;
        boneTransforms_[i]->SetParent(boneTransforms_[parent], Keep::World);
    }
}

void MMDModel::InitializeBoneDictionaries() {
    originalBoneIndex_.clear();
    altOriginalBone_.clear();
    for (size_t i = 0; i < boneTransforms_.size(); ++i) {
        if (IsMappedMMDBone(boneTransforms_[i]->GetName()))
            originalBoneIndex_[boneTransforms_[i]] = static_cast<int>(i);
    }
    // A file may repeat a mapped bone's name, in an accessory say. A variant then stands for the bone of that name
    // that the avatar takes, the one nearest the root, rather than failing the whole model.
    const std::map<std::string, Ref<Transform>> avatarBones = AvatarMaker::MakeHumanBoneDictionary(GetTransform());
    for (const Ref<Transform>& bone : boneTransforms_) {
        if (originalBoneIndex_.contains(bone)) continue;
        const std::string& name = bone->GetName();
        for (const std::string_view tail : {BoneDAppend, BoneSAppend, BoneEXAppend}) {
            if (!name.ends_with(tail)) continue;
            const auto mapped = avatarBones.find(name.substr(0, name.size() - tail.size()));
            if (mapped == avatarBones.end()) continue;
            altOriginalBone_[bone] = mapped->second;
            break;
        }
    }
}

void MMDModel::BuildRendererAndMaterials(MaterialLoader& materialLoader, const MMDVexaConfig& config) {
    SkinnedMeshRenderer& renderer = *modelRootTransform_->GetObject().AddComponent<SkinnedMeshRenderer>();
    skinnedMeshRenderer_ = &renderer;
    renderer.SetEnabled(false);
    renderer.rootBone = modelRootTransform_;
    materials_ = LoadModelMaterials(materialLoader, config, *rawModel_);
    ReorderRender(materials_);
    renderer.mesh = mesh_;
    BuildBindpose(*mesh_, boneTransforms_, renderer);
    renderer.materials = materials_;
}

std::vector<Shared<Material>> MMDModel::LoadModelMaterials(MaterialLoader& materialLoader, const MMDVexaConfig& config,
                                                           const RawMMDModel& model) {
    std::vector<Shared<Material>> materials;
    for (const Part& part : model.Parts) {
        Log("VEXAMMD{}", TypeName<MMDMaterial>());
        const Shared<Material> material = part.Material ? materialLoader.LoadMaterial(*part.Material, config)
                                                        : MakeShared<Material>("VRM/UnlitTexture");
        if (part.Material) material->name = part.Material->Name;
        materials.push_back(material);
    }
    return materials;
}

void MMDModel::BuildBindpose(Mesh& mesh, const std::vector<Ref<Transform>>& bones, SkinnedMeshRenderer& renderer) {
    // Bone weight k refers to bone object k.
    const Mat4 meshToWorld = renderer.GetTransform().LocalToWorld();
    mesh.bindPoses.clear();
    for (const Ref<Transform>& bone : bones) mesh.bindPoses.push_back(bone->WorldToLocal() * meshToWorld);
    mesh.MarkChanged();
    mesh.Validate();
    renderer.bones = bones;
}

void MMDModel::ReorderRender(const std::vector<Shared<Material>>& materials) {
    int lowest = std::numeric_limits<int>::min();
    for (const Shared<Material>& material : materials) {
        if (lowest < material->Queue()) {
            lowest = material->Queue();
        } else {
            material->SetQueue(lowest);
            ++lowest;
        }
    }
}

void MMDModel::AttachPhysicComponents() {
    if (!PreferenceSettingCom::Values().isOpenFkPhysics) return;
    const int boneCount = static_cast<int>(boneTransforms_.size());
    const Vec3 origin = GetTransform().Position();
    static const std::vector<MMDRigidBody> kNoBodies;
    static const std::vector<Joint> kNoJoints;
    const std::vector<MMDRigidBody>& bodies = rawModel_->Rigidbodies ? *rawModel_->Rigidbodies : kNoBodies;
    const std::vector<Joint>& joints = rawModel_->Joints ? *rawModel_->Joints : kNoJoints;

    using Shape = MMDRigidBody::RigidBodyShape;
    using Type = MMDRigidBody::RigidBodyType;
    // The colliders of each collision group, in the order of their bodies.
    std::map<int32_t, std::vector<Ref<Collider>>> groups;
    // What hair and skirts stay out of: the bodies that follow their bones, by body.
    std::map<size_t, Ref<ClothCollider>> obstacles;
    for (size_t b = 0; b < bodies.size(); ++b) {
        const MMDRigidBody& body = bodies[b];
        if (body.AssociatedBoneIndex < 0 || body.AssociatedBoneIndex >= boneCount) continue;
        Ref<Transform> host = boneTransforms_[body.AssociatedBoneIndex];
        if (const auto alt = altOriginalBone_.find(host); alt != altOriginalBone_.end()) host = alt->second;
        if (body.Type == Type::RigidTypePhysicsStrict || body.Type == Type::RigidTypePhysicsGhost) continue;
        const Ref<SceneObject> object = SceneObject::Create(body.Name + std::string(ColliderNameTail), host);
        Transform& transform = object->GetTransform();
        transform.SetLocalPosition(body.Position - (host->Position() - origin));
        transform.SetLocalRotation(Quat::Euler(body.Rotation));
        std::vector<Ref<Collider>>& group = groups[body.CollisionGroup];
        switch (body.Shape) {
            case Shape::RigidShapeSphere: {
                const Ref<SphereCollider> sphere = object->AddComponent<SphereCollider>();
                sphere->SetRadius(body.Dimemsions.x);
                group.emplace_back(sphere);
                break;
            }
            case Shape::RigidShapeCapsule: {
                const Ref<CapsuleCollider> capsule = object->AddComponent<CapsuleCollider>();
                capsule->SetRadius(body.Dimemsions.x);
                capsule->SetHeight(body.Dimemsions.y);
                group.emplace_back(capsule);
                break;
            }
            case Shape::RigidShapeBox: {
                const Ref<BoxCollider> box = object->AddComponent<BoxCollider>();
                box->SetSize(body.Dimemsions);
                group.emplace_back(box);
                break;
            }
        }
        if (body.Type == Type::RigidTypeKinematic) obstacles.emplace(b, AddClothObstacle(*object, body));
    }

    // Looked up once for all the joints, since a model may have thousands: the first object of each name in this
    // model, each bone's child bones, and the pairs of bodies that some joint joins.
    std::unordered_map<std::string, Ref<Transform>> objectNamed;
    for (const Ref<Transform>& candidate : GetComponentsInChildren<Transform>(Inactive::Skip)) {
        objectNamed.try_emplace(candidate->GetName(), candidate);
    }
    std::unordered_map<Ref<Transform>, std::vector<Ref<Transform>>> childBonesOf;
    for (const Ref<Transform>& bone : boneTransforms_) {
        if (bone && bone->Parent()) childBonesOf[bone->Parent()].push_back(bone);
    }
    std::set<std::pair<int32_t, int32_t>> joinedBodies;
    for (const Joint& link : joints) {
        const auto [a, b] = link.AssociatedRigidBodyIndex;
        joinedBodies.emplace(std::min(a, b), std::max(a, b));
    }

    for (const Joint& joint : joints) {
        // A joint that names a body the model lacks is skipped: it cannot spoil a model that is otherwise whole.
        const auto boneOfBody = [&](int32_t bodyIndex) -> int {
            if (bodyIndex < 0 || bodyIndex >= std::ssize(bodies)) return -1;
            const int bone = bodies[bodyIndex].AssociatedBoneIndex;
            return bone >= 0 && bone < boneCount ? bone : -1;
        };
        const int b0 = boneOfBody(joint.AssociatedRigidBodyIndex[0]),
                  b1 = boneOfBody(joint.AssociatedRigidBodyIndex[1]);
        if (b0 < 0 || b1 < 0) continue;
        // Only this model is searched, so that a joint never reaches into another model of the same bone names.
        Ref<Transform> found;
        if (const auto named = objectNamed.find(joint.Name); named != objectNamed.end()) found = named->second;
        if (!found) {
            // Joints are mostly named apart from the bones they join, in other digits or kana widths ("右髪1" holds
            // "右髪１"), so the body that hangs from the joint names the bone that swings, unless a motion drives it.
            const Ref<Transform>& hanging = boneTransforms_[b1];
            const bool simulated = bodies[joint.AssociatedRigidBodyIndex[1]].Type != Type::RigidTypeKinematic;
            if (!simulated || originalBoneIndex_.contains(hanging) || altOriginalBone_.contains(hanging) ||
                hanging->GetComponent<SpringBone>()) {
                continue;
            }
            found = hanging;
        }
        SpringBone& spring = *found->GetObject().AddComponent<SpringBone>();
        // The bone points at its one child bone. What else hangs below it (the objects of its bodies' colliders, and
        // whatever the rig adds to pose it by) is no part of the strand.
        if (const auto children = childBonesOf.find(found);
            children != childBonesOf.end() && children->second.size() == 1) {
            spring.tail = children->second.front();
        }
        Log("{}:{}:{}", boneTransforms_[b0]->GetName(), joint.Name, boneTransforms_[b1]->GetName());
        // Hair hangs by its weight alone, with no pull back to the shape it was modelled in. It keeps 70 % of its
        // place as the head moves under it, so that it trails a turn and comes round after it, and it loses 6 % of its
        // speed in each step. Under the gentle gravity of our cloth a strand of 0.7 m then comes to rest within about
        // 3 s of a bow; at 30 % a step it would creep down for 20 s, and with none of its place kept it would turn
        // with the head as if it were stiff.
        spring.settings.stiffness = 0;
        spring.settings.damping = 0.06f;
        spring.settings.inertia = 0.7f;
        // The joint's frame, from the bone's own axes.
        spring.limits =
            BendLimitsOf(joint, Inverse(found->Rotation()) * GetTransform().Rotation() * Quat::Euler(joint.Rotation));
        // The body keeps out of the bodies that its groups let it meet, as the model's physics has it, except those
        // it is joined to, in which it starts.
        const size_t hangingBody = joint.AssociatedRigidBodyIndex[1];
        const auto joined = [&](size_t other) {
            const auto a = static_cast<int32_t>(other), b = static_cast<int32_t>(hangingBody);
            return joinedBodies.contains({std::min(a, b), std::max(a, b)});
        };
        for (const auto& [other, obstacle] : obstacles) {
            if (MeetEachOther(bodies[hangingBody], bodies[other]) && !joined(other))
                spring.colliders.push_back(obstacle);
        }
    }

    // Bodies of one group never push each other apart.
    for (auto& [number, colliders] : groups) {
        for (size_t a = 0; a < colliders.size(); ++a) {
            for (size_t b = a + 1; b < colliders.size(); ++b) colliders[a]->IgnoreCollision(*colliders[b]);
        }
    }
}

void MMDModel::ShowModel() {
    if (skinnedMeshRenderer_) skinnedMeshRenderer_->SetEnabled(true);
}

void MMDModel::HideModel() {
    if (skinnedMeshRenderer_) skinnedMeshRenderer_->SetEnabled(false);
}

void MMDModel::Describe(Fields&) {}

// ---- Helpers ----

void MaterialMorphRemover::HideMaterialMorphs(MMDModel& model) {
    const Ref<SkinnedMeshRenderer>& renderer = model.GetSkinnedMeshRenderer();
    if (!renderer) return;
    const std::vector<std::string>& names = model.MaterialMorphNames();
    const Shared<Shader> voidShader = Shader::Find(kHiddenShader);
    if (!voidShader) throw Error("There is no shader \"{}\"", kHiddenShader);
    for (const Shared<Material>& material : renderer->materials) {
        if (material && std::ranges::find(names, material->name) != names.end()) material->SetShader(voidShader);
    }
}

std::filesystem::path MMDModel::ItemFolderOf(const std::filesystem::path& modelFolder) {
    namespace fs = std::filesystem;
    // Compared without a trailing separator, which the cache's name has.
    const auto normal = [](const fs::path& path) {
        fs::path full = fs::weakly_canonical(path);
        return full.has_filename() ? full : full.parent_path();
    };
    const fs::path data = normal(DataFolder()), cache = normal(KuvoLab::MMDModel::MMD_PATH());
    const fs::path start = normal(modelFolder);
    for (fs::path item = start; item.has_relative_path(); item = item.parent_path()) {
        const fs::path store = item.parent_path();
        if (store == cache) return item;
        // The stores are one folder per kind; a staging folder is no item.
        const bool isStore = store.parent_path() == data / "import" || store.parent_path() == data / "self";
        if (isStore && !store.filename().string().starts_with('.')) return item;
    }
    return start;
}

void MMDUtils::ClearAllTransformChild(Transform& transform) {
    for (const Ref<Transform>& child : transform.Children()) child->GetObject().Destroy();
}

}  // namespace Kuvo3
