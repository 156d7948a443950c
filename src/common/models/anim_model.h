#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/models/base_model.h"

namespace platform {
class AudioClip;
class AudioSource;
}  // namespace platform

namespace Kuvo3 {
class AnimationCtrl;
}

namespace KuvoLab {

using Kuvo3::AnimationCtrl;

/// The bones that are keyed along with an IK control, by the names of `IKtype` and `BonePath`.
struct IK2FKConfig {
    std::string iktype;
    std::vector<std::string> fktype;
};

/// The state of playback, for the whole engine. The keys themselves belong to each object's animation component.
class AnimModel final : public BaseModel<AnimModel> {
public:
    using IKFKTable = std::map<std::string, IK2FKConfig, std::less<>>;

    int TimeLine_Frame = 0;                    ///< Keys are recorded and objects sampled at this frame.
    std::pair<int, int> TimeLine_range{0, 0};  ///< The first and the last frame selected in the editor.
    bool isAuto = true;                        ///< Editing an animated value records a key.
    bool isPlaying = false;

    /// The latest frame that the timeline reaches, as its fields allow. The editor draws a tick for every frame of the
    /// range, so a range read from a file is held to this.
    static constexpr int kLastFrame = 100000;

    // Saved with the scene
    int animBeginFrame = 0, animEndFrame = 200;  ///< The timeline.
    int animPlayFrame = 1, animStopFrame = 50;   ///< The part of it that plays.
    int animPlayFrameRate = 30;

    std::map<std::string, Shared<AudioClip>> audio_clips;  ///< Those loaded so far, by path.
    Ref<AudioSource> audioSource;

    // What the simple timeline view shows and plays
    Ref<Transform> animTarget;
    std::vector<Ref<AnimationCtrl>> animCtrl;

    /// The saved animation files, as they were at the first call or the latest refresh.
    const std::vector<std::filesystem::path>& GetSavesList(bool isRefresh);

    /// By the name of the IK type. Read on first use; throws when that fails.
    const IKFKTable& GetAnimIKFKConfig();

private:
    std::optional<std::vector<std::filesystem::path>> saves;
    std::optional<IKFKTable> ikfkConfig;
};

}  // namespace KuvoLab
