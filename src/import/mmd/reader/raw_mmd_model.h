#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "core/prelude.h"
#include "platform/math/color.h"
#include "platform/math/quat.h"

// One model file as the readers fill it, in the engine's space: positions are scaled and turned half about the
// vertical while reading, and nothing here converts again. Indexes are positions in the model's own lists as the
// file writes them; which of them are checked, and how, the readers say.

namespace Kuvo3 {

/// A texture as the model names it: a path relative to the model's folder, or the name of a shared toon ramp.
struct MMDTexture {
    std::optional<std::string> TexturePath;

    MMDTexture() = default;
    explicit MMDTexture(std::string path) : TexturePath(std::move(path)) {}
    bool operator==(const MMDTexture&) const = default;
};

struct MMDMaterial {
    enum class SubTextureTypeEnum : uint8_t { MatSubTexOff = 0, MatSubTexSph = 1, MatSubTexSpa = 2, MatSubTexSub = 3 };

    std::string Name, NameEn;
    Color DiffuseColor{0, 0, 0, 0}, SpecularColor{0, 0, 0, 0}, AmbientColor{0, 0, 0, 0};
    float Shiness = 0;
    bool DrawDoubleFace = false, DrawGroundShadow = false, CastSelfShadow = false, DrawSelfShadow = false,
         DrawEdge = false;
    Color EdgeColor{0, 0, 0, 0};
    float EdgeSize = 0;
    /// Textures may be shared between the materials that name them.
    Shared<MMDTexture> Toon, Texture, SubTexture;
    SubTextureTypeEnum SubTextureType = SubTextureTypeEnum::MatSubTexOff;
    std::string MetaInfo;
};

/// A material and the range of the triangle list that it draws. The parts tile the list in order.
struct Part {
    Shared<MMDMaterial> Material;
    int32_t BaseShift = 0;         ///< The range's first index: the sum of the earlier parts' counts.
    int32_t TriangleIndexNum = 0;  ///< A multiple of 3.
};

// The weights of one vertex, by kind. They stand outside `SkinningOperator` so that their defaults are known where
// the variant needs them.
struct Bdef1 {
    int32_t BoneId = 0;
};
struct Bdef2 {
    std::array<int32_t, 2> BoneId{};
    float BoneWeight = 0;  ///< Of the first bone; the second takes the rest.
};
struct Bdef4 {
    std::array<int32_t, 4> BoneId{};
    std::array<float, 4> BoneWeight{};  ///< As stored, not normalised.
};
struct Sdef {
    std::array<int32_t, 2> BoneId{};
    float BoneWeight = 0;
    Vec3 C, R0, R1;
};

struct SkinningOperator {
    enum class SkinningType : uint8_t { SkinningBdef1 = 0, SkinningBdef2 = 1, SkinningBdef4 = 2, SkinningSdef = 3 };
    using Bdef1 = Kuvo3::Bdef1;
    using Bdef2 = Kuvo3::Bdef2;
    using Bdef4 = Kuvo3::Bdef4;
    using Sdef = Kuvo3::Sdef;
    using SkinningParam = std::variant<Bdef1, Bdef2, Bdef4, Sdef>;

    SkinningType Type = SkinningType::SkinningBdef1;
    SkinningParam Param;  ///< Always of the kind that `Type` names.

    /// Sets the weights and the type that goes with them.
    void Set(SkinningParam param) {
        Param = std::move(param);
        Type = static_cast<SkinningType>(Param.index());
    }
};

struct Vertex {
    Vec3 Coordinate, Normal;
    Vec2 UvCoordinate;                    ///< As stored, v from the top.
    std::vector<Vec4> ExtraUvCoordinate;  ///< The model's extra sets; none in the older format.
    Kuvo3::SkinningOperator SkinningOperator;
    float EdgeScale = 0;
};

struct Bone {
    struct ChildBone {
        bool ChildUseId = false;  ///< The tail is the bone `Index`, else `Offset` from the head.
        Vec3 Offset;
        int32_t Index = 0;
    };
    struct AppendBone {
        int32_t Index = 0;  ///< The bone whose rotation or translation is shared.
        float Ratio = 0;
    };
    struct LocalAxis {
        Vec3 AxisX, AxisY, AxisZ;
    };
    struct IkLink {
        int32_t LinkIndex = 0;
        bool HasLimit = false;
        Vec3 LoLimit, HiLimit;
    };
    struct IkInfo {
        int32_t IkTargetIndex = 0;
        int32_t CcdIterateLimit = 0;
        float CcdAngleLimit = 0;
        std::vector<IkLink> IkLinks;
    };

    std::string Name, NameEn;
    Vec3 Position;
    /// Any value outside the bone list means that the bone has no parent.
    int32_t ParentIndex = 0;
    int32_t TransformLevel = 0;
    bool Rotatable = false, Movable = false, Visible = false, Controllable = false, HasIk = false, AppendRotate = false,
         AppendTranslate = false, RotAxisFixed = false, UseLocalAxis = false, PostPhysics = false,
         ReceiveTransform = false;
    ChildBone ChildBoneVal;
    AppendBone AppendBoneVal;
    Vec3 RotAxis;
    LocalAxis LocalAxisVal;
    int32_t ExportKey = 0;
    std::optional<IkInfo> IkInfoVal;

    static Bone CopyOf(const Bone& bone) { return bone; }
};

// The entries of a morph, by kind.
struct GroupMorphData {
    int32_t MorphIndex = 0;
    float MorphRate = 0;  ///< Applied to the weight of the morph that it drives.
};
struct VertexMorphData {
    int32_t VertexIndex = 0;
    Vec3 Offset;
};
struct BoneMorphData {
    int32_t BoneIndex = 0;
    Vec3 Translation;
    Quat Rotation{0, 0, 0, 0};
};
struct UvMorphData {
    int32_t VertexIndex = 0;
    Vec4 Offset;
};
struct MaterialMorphData {
    enum class MaterialMorphMethod : uint8_t { MorphMatMul = 0, MorphMatAdd = 1 };
    int32_t MaterialIndex = 0;
    bool Global = false;  ///< For every material.
    MaterialMorphMethod Method = MaterialMorphMethod::MorphMatMul;
    Color Diffuse{0, 0, 0, 0}, Specular{0, 0, 0, 0}, Ambient{0, 0, 0, 0};
    float Shiness = 0;
    Color EdgeColor{0, 0, 0, 0};
    float EdgeSize = 0;
    Vec4 Texture, SubTexture, ToonTexture;
};

struct Morph {
    enum class MorphCategory : uint8_t {
        MorphCatSystem = 0,
        MorphCatEyebrow,
        MorphCatEye,
        MorphCatMouth,
        MorphCatOther
    };
    enum class MorphType : uint8_t {
        MorphTypeGroup = 0,
        MorphTypeVertex,
        MorphTypeBone,
        MorphTypeUv,
        MorphTypeExtUv1,
        MorphTypeExtUv2,
        MorphTypeExtUv3,
        MorphTypeExtUv4,
        MorphTypeMaterial,
    };
    using GroupMorphData = Kuvo3::GroupMorphData;
    using VertexMorphData = Kuvo3::VertexMorphData;
    using BoneMorphData = Kuvo3::BoneMorphData;
    using UvMorphData = Kuvo3::UvMorphData;
    using MaterialMorphData = Kuvo3::MaterialMorphData;
    using MorphData = std::variant<GroupMorphData, VertexMorphData, BoneMorphData, UvMorphData, MaterialMorphData>;

    std::string Name, NameEn;
    MorphCategory Category = MorphCategory::MorphCatSystem;
    MorphType Type = MorphType::MorphTypeGroup;
    std::vector<MorphData> MorphDatas;  ///< Each of the kind that `Type` asks for.
};

struct MMDRigidBody {
    enum class RigidBodyShape : uint8_t { RigidShapeSphere = 0, RigidShapeBox = 1, RigidShapeCapsule = 2 };
    enum class RigidBodyType : uint8_t {
        RigidTypeKinematic = 0,
        RigidTypePhysics = 1,
        RigidTypePhysicsStrict = 2,
        RigidTypePhysicsGhost = 3,
    };

    std::string Name, NameEn;
    int32_t AssociatedBoneIndex = 0;
    int32_t CollisionGroup = 0;
    uint16_t CollisionMask = 0;  ///< One bit for each group that it collides with.
    RigidBodyShape Shape = RigidBodyShape::RigidShapeSphere;
    Vec3 Dimemsions, Position;
    Vec3 Rotation;  ///< Euler angles in degrees.
    float Mass = 0, TranslateDamp = 0, RotateDamp = 0, Restitution = 0, Friction = 0;
    RigidBodyType Type = RigidBodyType::RigidTypeKinematic;
};

/// A spring joint of six degrees of freedom between two rigid bodies.
struct Joint {
    std::string Name, NameEn;
    std::array<int32_t, 2> AssociatedRigidBodyIndex{};
    Vec3 Position, Rotation;
    /// All six are read as positions are, scaled and turned, whatever they measure: the rotation limits are radians.
    Vec3 PositionLowLimit, PositionHiLimit, RotationLowLimit, RotationHiLimit;
    Vec3 SpringTranslate, SpringRotate;
};
using Constraint = Joint;

struct RawMMDModel {
    std::string Name, NameEn, Description, DescriptionEn;
    std::vector<Vertex> Vertices;
    int32_t ExtraUvNumber = 0;
    std::vector<int32_t> TriangleIndexes;  ///< Three vertices a triangle.
    std::vector<Part> Parts;
    std::vector<Bone> Bones;
    std::vector<Morph> Morphs;
    /// Absent when a file of the older format ends before its physics.
    std::optional<std::vector<MMDRigidBody>> Rigidbodies;
    std::optional<std::vector<Joint>> Joints;

    /// Turns weights that are all on one bone into single-bone skinning, and spherical blending between unrelated
    /// bones into the linear kind. Both readers run it last. Throws for a spherical vertex whose bones do not exist.
    void Normalize();
    /// Breaks each circle of parents at its last bone in the file, which then has no parent, so that every walk up
    /// ends.
    void BreakParentCycles();
};

}  // namespace Kuvo3

/// By path, as records compare, so that the records of one picture meet in a set; 0 for a record without one.
template <>
struct std::hash<Kuvo3::MMDTexture> {
    size_t operator()(const Kuvo3::MMDTexture& texture) const noexcept {
        return texture.TexturePath ? std::hash<std::string>{}(*texture.TexturePath) : 0;
    }
};
