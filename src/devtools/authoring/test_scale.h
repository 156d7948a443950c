#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "core/prelude.h"
#include "platform/math/color.h"
#include "platform/math/vec.h"

namespace platform {
class Material;
class RawImage;
class RenderTarget;
class SkinnedMeshRenderer;
class Texture;
}  // namespace platform

namespace KuvoLab {

/// A prototype of the body-proportion adjustment: while `run` is set, every frame puts `target` on the reference
/// skeleton and then moves its bones by proportion rigs, each a skeleton whose clip runs from one extreme of its
/// proportion at time 0 to the other at time 1. With `isMix`, `targets` are sampled at `scales` and averaged instead.
class TestScale final : public Component {
public:
    float scale = 0.5f;
    std::vector<float> scales;  ///< By body part: foot, leg, neck, hand, body.
    float scale2 = 0.5f;
    std::vector<Ref<SceneObject>> targets;  ///< The rigs that the mix averages.
    Ref<SceneObject> target;                ///< The skeleton that is adjusted.
    Ref<SkinnedMeshRenderer> targetSKM;
    Ref<Transform> bindSkeleton;
    bool run = false;
    bool isMix = true;
    bool runFoot = true, runLeg = true, runNeck = true, runHand = true, runBody = true;
    Ref<SceneObject> leg, foot, neck, hand, body;
    Ref<SceneObject> normalSkeleton;
    std::map<std::string, Vec3> normalDic;            ///< The reference skeleton's world positions by name.
    std::map<std::string, Ref<Transform>> targetDic;  ///< The target's bones by name.

    /// Samples the rig's clip at `s`.
    static void Do(SceneObject& rig, float s);
    /// Gives every bone of `target` the mean local position of its namesakes in `targets`.
    void Mix();
    /// Samples `mixRoot` at `scale` and copies the named bones' positions to `target`.
    void OverridePos(const std::vector<std::string>& names, Transform& mixRoot, const Transform& targetRoot,
                     float scale, bool isLocal);
    /// Places one bone at the reference position plus every rig's offset of its namesake from there.
    void HipsPos(const std::string& name, const std::vector<Ref<Transform>>& mixBones, const Transform& targetRoot,
                 float scale);
    /// Gives every bone of `targetRoot` the local position of its first namesake below `mixRoot`.
    static void CopyBones(Transform& targetRoot, const Transform& mixRoot);
    /// Gives each named bone of the target the world position of its namesake below `mixRoot`.
    void FixBones(const std::vector<std::string>& names, const Transform& mixRoot);
    /// Places each named bone at its reference position plus the offsets of its namesakes in every rig, each rig
    /// sampled at `scale`.
    void AddPos(const std::vector<std::string>& names, const std::vector<Ref<Transform>>& mixBones,
                const Transform& targetRoot, float scale);
    /// The offsets of one rig sampled at `scale`, one per name, from the reference positions.
    std::vector<Vec3> AddPos(const std::vector<std::string>& names, Transform& mixRoot, const Transform& targetRoot,
                             float scale);
    /// Gives the renderer bind poses that fit its own bones where they stand.
    static void RebuildBindposes(SkinnedMeshRenderer& r);

    // The texture-layer test of `Binding`.
    std::vector<Shared<Texture>> srcTex;  ///< The layers, bottom first.
    Shared<Texture> dstTex;               ///< Gives the size of the result.
    Ref<RawImage> display;
    std::vector<Color> colors;  ///< Tints of the first layers.
    std::vector<Shared<Material>> mainMats;
    int blendMode = 0;
    Shared<RenderTarget> tmp;  ///< The result.

    /// Stacks `srcTex`, tinted by `colors` and faded by `scales`, shows the result, and sends it through a texture
    /// pack file ("Output/222.bytes" beside the data folder) and back.
    void Binding();
    static std::filesystem::path PackFile();

protected:
    void Update() override;
};

}  // namespace KuvoLab
