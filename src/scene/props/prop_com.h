#pragma once

#include <optional>
#include <string>

#include "core/world/com_singleton.h"
#include "messages/Operation.pb.h"

namespace Kuvo3 {

/// Plays the clips that a prop's model brings along, such as a door's opening, and turns them into keys of the scene.
/// An index that names no prop with a clip, and a name that is no clip of it, change nothing.
class PropCom final : public ComSingleton<PropCom> {
public:
    /// Its `progress` is a percentage of the present loop.
    pb::PropAnimationOperation GetAnimationData(int index) const;

    void PlayOrStopPropAnimation(int index, bool isPlay);
    /// Shows the clip at that fraction of its length, also while it is paused.
    void SetAnimationProgress(int index, float progress);
    /// From its start. A prop that was playing goes on playing.
    void SetAnimationClip(int index, const std::string& clipName);

    /// The position, angles and scale of each of the prop's bones on every frame of the clip. The bones are left as on
    /// the last one. Nothing for a prop without bones.
    std::optional<pb::KuvoAnim> BakeClip(int index, const std::string& clipName);

    /// Removes the props that a pose has given to that actor.
    void DeletePoseProp(int actIndex);

private:
    void OnCreate() override;
    void OnPropAnimationOperation(const pb::PropAnimationOperation& request);

    void BakeToCurves(int index, const std::string& clipName);
    void BakeToTimeline(int index, const std::string& clipName);
};

}  // namespace Kuvo3
