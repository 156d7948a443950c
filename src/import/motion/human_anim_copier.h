#pragma once

#include <map>
#include <string>

#include "common/vocabulary/bone_path.h"
#include "core/prelude.h"

namespace platform {
class AnimationClip;
class Animator;
}  // namespace platform

namespace KuvoLab {
class FKComponet;
}

namespace Kuvo3 {

/// Where a motion to be copied comes from.
enum class CopyType {
    mmd = 0,  ///< A `TolvanePlayer` on the source or below it plays it.
    fbx = 1,  ///< The source is sampled from `clip`.
};

/// One request to the copier.
struct AnimCopySetting {
    Ref<SceneObject> target;  ///< The rig that plays the motion.
    CopyType copyType = CopyType::mmd;
    int32_t beginFrame = 0;
    int32_t endFrame = 0;  ///< The first frame that is not converted.
    std::string saveName;  ///< The animation's name in the file.
    std::string savePath;
    Shared<AnimationClip> clip;  ///< Only for `fbx`.
};

/// Sits on the application's own humanoid mapper rig and turns a motion that plays on a foreign humanoid into a
/// keyframe animation file: for every frame it poses the source, carries the humanoid pose over onto this rig and
/// keys every bound bone. MMD face keys become blend-shape curves. Main thread only; one copier serves one conversion.
class HumanAnimCopier final : public Component {
public:
    /// The longest range that is converted: half an hour at 30 frames a second.
    static constexpr int32_t kMaxFrames = 54000;

    /// Converts the whole range and writes the file before it returns; ignored once a conversion has completed.
    /// Throws, writing nothing, for a source without a humanoid or a player, an empty or too long range, a key that is
    /// not finite or a file that cannot be written.
    void BeginCopyAnim(AnimCopySetting setting);
    /// Converts `curSetting`.
    void CopyAnim();
    void CopyPose() {}
    void KeyFK(int /*frame*/) {}

    bool IsCopying() const { return copying; }
    const AnimCopySetting& CurrentSetting() const { return curSetting; }

private:
    void OnCreate() override;

    AnimCopySetting curSetting;
    Ref<Animator> m_destPoseHandler;
    bool copying = false;
    Ref<FKComponet> fk;
    std::map<BonePath, Quat> boneParentRotation;
};

}  // namespace Kuvo3
