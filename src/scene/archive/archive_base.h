#pragma once

#include <any>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "core/prelude.h"
#include "messages/Command.pb.h"
#include "messages/Resources.pb.h"
#include "platform/base/ordered_map.h"

namespace platform {
class SkinnedMeshRenderer;
}

namespace Kuvo3 {

class BoundingBoxRenderer;
class KuvoAsset;
class ModelSublineCom;
class ResBucket;
class AnimCom;

/// What the scene document asks of an object.
class IArchive {
public:
    virtual ~IArchive() = default;

    /// The full node: all that it takes to rebuild the object and those attached to it.
    virtual pb::ArchiveNode Archive() = 0;
    /// Restores the object from a full node. It may run again on a living object, for undo or a reset.
    virtual void Unpack(const pb::ArchiveNode& node) = 0;
    /// The short node that the host's scene tree shows.
    virtual pb::ArchiveNode Snapshot() = 0;

    virtual pb::NodeType GetNodeType() const = 0;
    virtual int GetIndex() const = 0;
    virtual void SetPrefabID(std::string prefabId) = 0;
};

/// Makes its object part of the user's scene: something that is saved, restored, undone and edited. Every entity of
/// ring 0 that the user sees carries exactly one, on its root.
///
/// Each kind of object derives from it and sets `nodeType` in its constructor. Its `Archive` and `Unpack` call these
/// first and then deal with the name, the id, the type, the transforms and the extension.
class ArchiveBase : public Component, public IArchive {
public:
    // Most objects have no drives: their maps stay empty, and take no memory.
    using DriveValues = FlatOrderedMap<std::string, int>;

    static constexpr std::string_view childContainerName = "childContainer";
    static constexpr int kNoDriveValue = std::numeric_limits<int>::max();

    std::string id;  ///< The asset that it was made from; "1" for objects that need none.
    int index = 0;   ///< The id of its entity in ring 0, and its identity in the scene document.
    pb::NodeType nodeType = pb::None;
    /// Lock, visibility and channels; shared with the channel box. Always there after `Init`. `Unpack` replaces it.
    Shared<pb::TranInfo> tranInfo;
    Vec3 originPos, originAngle, originScale;  ///< At `Init`: in the world, in the world, and local.
    bool isHideInOverview = false;             ///< An auxiliary object, which outliners leave out.
    std::optional<pb::MaterialProfile> matprofile;
    std::string assetMark;  ///< The host's own tag.
    int extIndex = -1;      ///< A camera's number.
    int materialId = -1;    ///< The general material in use.
    Ref<BoundingBoxRenderer> bbRenderer;
    std::optional<pb::ArchiveNode> originARNode;         ///< Of the node last unpacked, what is read again: its keys.
    std::string prefab;                                  ///< The id of the object template that it is the content of.
    FlatOrderedMap<std::string, std::any> driveNodeDic;  ///< The drive service's decoded animations, in its own form.
    DriveValues driveValues;
    Shared<KuvoAsset> asset;

    /// Called once by whoever makes the object, before it is registered under `entityIndex`.
    void Init(std::string assetId, int entityIndex);
    /// The record of a new object: shown, unlocked and casting shadows.
    static Shared<pb::TranInfo> CreateTranInfo();

    /// Whether ring 0 holds it. A deleted object lives until the end of the frame, but is no longer in the scene.
    bool IsInScene() const;
    /// Takes it and all objects below it out of ring 0, and destroys them at the end of the frame.
    void RemoveFromScene();

    // ---- Nodes

    /// Writes the attached objects, the index, `tranInfo`, `extIndex` and the animation.
    pb::ArchiveNode Archive() override;
    /// Takes `tranInfo`, and leaves each attached object that the node lists in the container, once, at its saved place
    /// and size. One that is attached already is kept and unpacked again. Of those that the node does not list, the
    /// ones directly under the root are removed; constraints and what the container holds stay.
    void Unpack(const pb::ArchiveNode& node) override;
    pb::ArchiveNode Snapshot() override;
    /// Applies one side of an undo commit. Whichever of `node` and `data` the edit does not use is empty.
    virtual void OnUndo(pb::Command::Method /*optKey*/, const pb::ArchiveNode& /*node*/, const Any& /*data*/) {}

    pb::NodeType GetNodeType() const final { return nodeType; }
    int GetIndex() const final { return index; }
    void SetIndex(int entityIndex) { index = entityIndex; }
    void SetPrefabID(std::string prefabId) final { prefab = std::move(prefabId); }

    /// Gives the object, unless it has one, the number by which saved constraints and bindings find it again.
    virtual void UpdateSelfOriginIndex();
    /// For a duplicate: neither it nor any object below it answers to its original's origin index any longer.
    void ClearOriginIndexes();

    /// Replaces the object's keys and animation layers by those of `originARNode`. Empty when that has none.
    Ref<AnimCom> InitOriginAnim();
    /// The main textures of the active skinned meshes as PNG, each under "<renderer's parent>_<material>".
    pb::TexturePack PackTexture() const;
    ResBucket& GetResBucket();

    // ---- Attached objects

    /// The holder of attached objects, made on first use. Every call scales it to undo the root's present scale, which
    /// also resizes what it holds: call it to attach something, and use `AttachedObjects` to look.
    Transform& childContainer();
    /// The objects directly under the root, constraints included, and then those in the container.
    std::vector<Ref<ArchiveBase>> AttachedObjects() const;

    /// How deep objects may be attached and grouped, an object at the top of the scene being at level 1. Readers of
    /// messages as JSON stop at 64 nested messages, which a snapshot passes with an object at level 63: a deeper scene
    /// tree would never reach such a host. A scene file that is deeper loads and saves whole, and its tree lists what
    /// lies deeper at this level.
    static constexpr int kDeepestLevel = 62;
    /// 1 at the top of the scene, one more for each object that holds it.
    int NestingLevel() const;
    /// The levels that the object takes with what is attached to it: 1 for one that holds nothing.
    int NestingHeight() const;
    /// Throws, giving the reason, when attaching something `height` levels high to `holder` (nothing: the top of the
    /// scene) would pass `kDeepestLevel`.
    static void RefuseNesting(const ArchiveBase* holder, int height);

    // ---- The transform panel

    bool IsLock() const { return tranInfo->islock(); }
    virtual void SetIsLock(bool isLock);
    virtual void SetIsMagnetism(bool isOn);
    virtual void SetMagnetismType(pb::TranInfo::MagnetismType type);
    virtual void SetIsMagnetismAxis(bool isOn);
    virtual void SetMagnetismAxisType(pb::TranInfo::MagnetismType type);
    void SetIsUniformScale(bool isUniform);
    /// Shows or hides the object. With `isHideInDisplayLayer`, only the record changes.
    virtual void SetArchiveActive(bool active, bool isHideInDisplayLayer = false);
    /// Whether its own switch shows it, whatever else keeps it out of sight now, such as a hidden display layer.
    bool IsActiveByItself() const;
    /// Sets its own switch; while something else hides it, it stays out of sight until that shows it again.
    void SetActiveByItself(bool active) { SetArchiveActive(active, IsHiddenByOthers()); }

    virtual void ResetPos();
    virtual void ResetAngle();
    virtual void ResetScale();
    /// Moves the pivot to the model, which stays where it is.
    virtual void ResetAxis();

    // To the object that `tranInfo` names as `alignIndex`, if there still is one.
    virtual void AlignX();
    virtual void AlignY();
    virtual void AlignZ();
    virtual void AlignRotate();

    virtual void OnArchiveUnSelect() {}
    virtual void OnArchiveSelect() {}
    virtual void OnScaleChange() {}

    // ---- Drive sliders

    void SetDriveValue(const std::string& name, int value) { driveValues[name] = value; }
    /// `kNoDriveValue` when none is stored.
    int GetDriveValue(const std::string& name) const;
    bool HasDriveValues() const { return !driveValues.empty(); }

    /// The values that belong to drives of the object's drive package, which a pose carries along.
    DriveValues SaveHandAndFootDriveByPose() const;
    void ReadHandAndFootDriveByPose(const DriveValues& values);

    /// Writes the stored values, and over them those of the blend shapes.
    void SaveDriveValue(pb::ActorExt& ext) const;
    /// Stores the values and, unless `yetReadBlend`, sets the blend shapes. Does nothing for a model without shapes.
    void LoadDriveValue(const pb::ActorExt& ext, bool yetReadBlend);

    // ---- The model

    /// Keeps the asset, which may be empty, and gives every active mesh a collider for picking.
    virtual void InitKuvoAssetData(Shared<KuvoAsset> source);
    /// Fits the colliders of skinned meshes to the present pose.
    virtual void UpdateMeshCollider();
    /// Makes the active materials opaque and deaf to the environment's reflections.
    void DisableMatEnvironmentReflections();

    // ---- Drags of the gizmo. Every running object hears all of them.

    /// In pivot mode, notes where the children are. Otherwise has the constraints on `target` let go of it.
    virtual void OnStartOpt(Ref<Transform> target);
    /// In pivot mode, keeps the children where they were.
    virtual void onInOpt(Ref<Transform> target, Vec3 offset);
    virtual void onEndOpt(Ref<Transform> target);

    void Describe(Fields& fields) override;

protected:
    void OnEnable() override { OnEnableBindEvt(); }
    void OnDisable() override { OnDisableUnBindEvt(); }
    virtual void OnEnableBindEvt();
    virtual void OnDisableUnBindEvt();

    /// Whether something besides its own switch keeps it out of sight now, such as a hidden display layer. What only
    /// that hides is still shown as far as the document goes: `Archive` then keeps the switch as it is.
    virtual bool IsHiddenByOthers() const;

    /// Puts the root where the node has it. `Unpack` calls this ahead of rebuilding attached objects, since some kinds
    /// store world positions. Override it for a kind that keeps its root's transform elsewhere than `RootPlacement`
    /// says.
    virtual void UnpackPlacement(const pb::ArchiveNode& node);

    /// The two halves of `Archive` and `Unpack` that deal with attached objects. Both leave `except` alone.
    void ArchiveAttached(pb::ArchiveNode& node, Ref<ArchiveBase> except = nullptr);
    void UnpackAttached(const pb::ArchiveNode& node, Ref<ArchiveBase> except = nullptr);

    Ref<Transform> _childContainer;  ///< Empty until `childContainer` has been called.
    Ref<ModelSublineCom> sublineCom;

private:
    Ref<ArchiveBase> AlignTarget();
    void AlignAlong(float Vec3::*axis);
    void SetConstraintsEditing(Ref<Transform> target, bool isEdit);

    std::vector<Ref<SkinnedMeshRenderer>> meshRenderers;
    std::vector<std::pair<Ref<Transform>, Pose>> childTranList;  // As the last pivot drag found them.
};

}  // namespace Kuvo3
