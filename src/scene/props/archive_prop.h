#pragma once

#include <string>
#include <vector>

#include "scene/archive/archive_base.h"

namespace platform {
class MeshCollider;
}

namespace KuvoLab {
class FKComponet;
}

namespace Kuvo3 {

class KuvoEffect;
struct BoneMask;

/// A thing from the library or from a file of the user's. Its model is the first child of its object. When the model
/// has bones, they can be posed, and the pose is saved with it.
class ArchiveProp final : public ArchiveBase {
public:
    ArchiveProp();
    ~ArchiveProp() override;

    bool isImported = false;
    std::string importPath;        ///< The model file of an imported prop, which its node has for an id, after an "@".
    int bingActorIndexByPose = 0;  ///< The actor whose pose placed it, or 0.

    // What `InitKuvoAssetData` finds.
    Ref<Transform> boneRoot;                ///< Empty for a rigid model.
    pb::NodeTransform boneOriginTransform;  ///< Its one child is the rest pose, from `boneRoot` down.
    std::vector<BoneMask> bm;
    std::vector<std::string> bindingList;  ///< The names that the relation tools offer.
    std::vector<Ref<MeshCollider>> propColliders;
    Ref<KuvoEffect> kuvoEffect;  ///< Empty for a model without particles.

    /// Once, when the model is in place. An imported prop has no asset.
    void InitKuvoAssetData(Shared<KuvoAsset> source) override;

    bool IsEf() const { return static_cast<bool>(kuvoEffect); }
    /// The handles of its bones, made on first use and hidden. Empty for a rigid model.
    Ref<FKComponet> fkCom();
    bool hasBone() { return static_cast<bool>(fkCom()); }
    /// While the handles are shown, taps pick them instead of the surface. Nothing for a rigid model.
    void SetBoneShow(bool show);

    /// An `originIndex` of 0 leaves the present one.
    void SetActorAndIndexByPose(int actorIndex, int originIndex);

    /// Takes over the state, the place and the relations of `old`, which is removed, and becomes the selection.
    void OnReplace(ArchiveProp& old);

    pb::ArchiveNode Archive() override;
    void Unpack(const pb::ArchiveNode& node) override;
    void OnUndo(pb::Command::Method optKey, const pb::ArchiveNode& node, const Any& data) override;

    // These also reset the bones.
    void ResetPos() override;
    void ResetAngle() override;
    void ResetScale() override;

    void OnArchiveSelect() override { SetBoneShow(true); }
    void OnArchiveUnSelect() override { SetBoneShow(false); }

    void Describe(Fields& fields) override;

private:
    void OnCreate() override;

    Ref<Transform> Model() const;
    void ReadPackageConfigs();
    void UnpackTransforms(const pb::ArchiveNode& node);
    void ResetBones(void (*write)(const pb::NodeTransform&, Transform&));

    Ref<FKComponet> _fKCom;
};

}  // namespace Kuvo3
