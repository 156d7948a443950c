#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "common/models/base_manager.h"

namespace platform {
class AudioClip;
}

namespace KuvoLab {

class BaseView;
struct ResObject;

/// One key of a clip in the plain form of time and value.
struct KuvoKeyFrameOld {
    float t = 0;
    float v = 0;
};

/// The keys of one property, addressed by the relative path of its object, its name and the name of its type.
struct KuvoCurveOld {
    std::string rp, pn, ty;
    std::vector<KuvoKeyFrameOld> keys;
};

/// A clip as curves of time-value keys.
struct KuvoClipOld {
    std::vector<KuvoCurveOld> curves;
};

/// Plays the timeline's sound along with the timeline, and opens the simple timeline view and its clips.
class AnimateManager final : public BaseManager {
public:
    bool isP = false;             ///< The play state last passed on to the sound.
    RoutineHandle loadingVoice;   ///< The sound being loaded.
    Ref<BaseView> _timelineView;  ///< The simple timeline view while it is open.

    void BindEvent() override;

    /// Lets the user pick a sound file, copies it among the MMD sounds and loads it for the timeline.
    void SetAudio(int frame);
    /// Loads the file and hands the clip to the audio manager; a failure empties the timeline's source.
    Routine LoadAudioClip(std::filesystem::path path);

    /// Plays or stops the timeline's sound.
    void ListenPlay(bool isListen);
    void EnddragTimeline() {}

    /// For 0, starts the editor's loading from its first step; other values do nothing.
    void OnTimeLineEvent(int event);
    /// Shows the simple timeline view, made on the UI layer the first time; or hides it, disposes of it and forgets it.
    void OnOpenAnimateView(bool isShow);
    /// Gives the selected actor an empty clip "fk" at 24 frames a second, played once and not on its own, as its
    /// clip player's current clip; says so in a tip. Without a selected actor, nothing.
    void OnCreateAnimation();
    /// Reads the library entry's package from the download cache and offers its controller to the current model.
    /// A package that cannot be read is logged and changes nothing.
    void OnChangeAnim(const ResObject& resObject);
    /// Lists the animation controllers of every animated model of the scene in the animation model, those of animators
    /// first, each once; a model without one gets one.
    void ScanSceneAnimation();
};

/// Holds the sound that plays along with the timeline, in the animation model's audio source.
class AudioManager final : public BaseManager {
public:
    void BindEvent() override;

    /// Puts the clip into the timeline's source, made the first time on an object "Audio".
    void SetClip(Shared<AudioClip> clip);
    /// Plays or stops the source, when there is one.
    void SetPlay(bool isPlay);
    /// Takes the clip out of the source.
    void ClearPlay();
};

/// Holds the augmented-reality session for the editor; it has no behaviour of its own.
class ARManager final : public BaseManager {
public:
    Ref<Component> arCom;
};

/// Notes the clothing that the importer hands to worn-cloth components, and makes the importer forget its kept models.
class SkinManager final : public BaseManager {
public:
    void BindEvent() override;
};

}  // namespace KuvoLab
