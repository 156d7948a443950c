#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <memory>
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

namespace kuvo3 {
class KuvoAnim;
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
    /// The range in the source's own frames, which an MMD motion counts at `kMMDFrameRate` and a clip at the
    /// timeline's rate. Each key lands on the timeline frame of its own time, so a motion plays at the speed it was
    /// made.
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
    /// MMD motions count their frames at this rate, whatever the timeline's.
    static constexpr int kMMDFrameRate = 30;

    HumanAnimCopier();
    ~HumanAnimCopier() override;

    /// Converts the whole range and writes the file before it returns; ignored once a conversion has completed.
    /// Throws, writing nothing, for a source without a humanoid or a player, an empty or too long range, a key that is
    /// not finite or a file that cannot be written.
    void BeginCopyAnim(AnimCopySetting setting);
    /// Converts `curSetting`.
    void CopyAnim();

    // A conversion in steps, for a caller that spreads it over frames: `StartCopy`, then `CopyFrames` until it is
    // done, then `FinishCopy`, which hands over the animation that `BeginCopyAnim` would have written. The keys are
    // the same however the frames are divided.

    /// Checks the request and makes the animation's header. Throws as `BeginCopyAnim` does.
    void StartCopy(AnimCopySetting setting);
    /// The wall clock that `CopyFrames` reads.
    using WallClock = std::function<std::chrono::steady_clock::time_point()>;
    /// Keys frames, at least one, while the next one would still be done by `until` (judged by how long the frames of
    /// this call took on average), or until the range is done; true when it is done. `now` is the clock that `until`
    /// is on, the steady clock when empty. Throws for a key that is not finite.
    bool CopyFrames(std::chrono::steady_clock::time_point until, const WallClock& now = {});
    /// The finished animation. Afterwards the copier is done, as after `BeginCopyAnim`.
    kuvo3::KuvoAnim FinishCopy();
    void CopyPose() {}
    void KeyFK(int /*frame*/) {}

    bool IsCopying() const { return copying; }
    const AnimCopySetting& CurrentSetting() const { return curSetting; }

private:
    void OnCreate() override;
    void Prepare();
    kuvo3::KuvoAnim TakeAnim();

    AnimCopySetting curSetting;
    Ref<Animator> m_destPoseHandler;
    bool copying = false;
    struct Copy;
    std::unique_ptr<Copy> copy_;  // The conversion in progress.
    Ref<FKComponet> fk;
    std::map<BonePath, Quat> boneParentRotation;
};

}  // namespace Kuvo3
