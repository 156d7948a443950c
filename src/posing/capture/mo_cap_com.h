#pragma once

#include <array>

#include "core/events/mo_cap_event.h"
#include "core/prelude.h"
#include "messages/Resources.pb.h"
#include "platform/humanoid/human_pose.h"

namespace platform {
class Animator;
class RawImage;
class Texture2D;
}  // namespace platform

namespace KuvoLab {
class HandCapSolution;
class KuvoBootStrap;
}  // namespace KuvoLab

namespace Kuvo3 {

/// Poses the selected figure from the capture: it listens to the capture view's events, runs the tracker on a hidden
/// solver skeleton, and carries that skeleton's pose onto the figure each frame, limited to the kind and the body parts
/// that are switched on. The tracked dots over the picture go into the view's pictures. When capture stops, for
/// whatever reason, the figure keeps its last pose.
///
/// What a run does to the figure is one step of the scene's history, recorded when the run ends or turns to another
/// photo or video. Another step made while the run goes on (a light edited beside it) first closes the part of the run
/// before it, and an undo or a redo ends the run, so that undo walks back through the poses that the user saw.
class MoCapCom final : public Component {
public:
    MocapType type = MocapType::BODY;
    MocapWay way = MocapWay::Camera;
    bool isPaused = false;
    bool isFaceLocked = false;  ///< The face kind then moves the expression only, and the head stays as it is.
    int lens = 1;               ///< 0 the front lens, 1 the back one.

    /// The figure being posed; empty while capture does not run.
    Ref<Animator> Figure() const { return figure_; }
    bool IsRunning() const { return static_cast<bool>(figure_); }
    /// The pictures that show the preview, as the view last gave them.
    Ref<RawImage> PreviewImage() const { return previewImage_; }
    Ref<RawImage> ViewerImage() const { return viewerImage_; }
    /// How many tracked pictures the preview has shown since the run began.
    int ShownPictures() const { return shownPreviewFrame_; }
    bool IsBodyPartOn(MocapBodyType part) const;
    bool IsHandOn(MocapHandType hand) const;

    /// Begins capture on the selected figure, in place of a run on another. Throws when nothing humanoid is selected.
    void Start();
    /// Ends the run; the figure keeps its pose, and what the run changed becomes a step of the history. The tracker and
    /// its pictures are closed even when the figure has gone meanwhile.
    void Stop();

private:
    void OnCreate() override;
    void OnDestroy() override;
    /// Starts or stops hearing the events that it answers.
    void Listen(bool on);
    void Update() override;

    void OnOpen(Ref<RawImage> preview, Ref<RawImage> viewer);
    void OnClose() { Stop(); }
    void OnPause(bool paused);
    void OnChangeType(MocapType kind) { type = kind; }
    void OnChangeWay(MocapWay source);
    void OnChangeBody(MocapBodyType part, bool isOn);
    void OnChangeHand(MocapHandType hand, bool isOn);
    void OnChangeFace(bool isOn) { isFaceLocked = isOn; }
    void OnChangeCam(int which);

    /// Asks the user for the photo or the video, and starts again on it when capture runs. A file that cannot be read
    /// is refused with a tip, and the source stays as it was.
    void PickSource(MocapWay source);
    /// Asks the user for the file that a desktop's camera shows, when it shows none yet and no photo or video is being
    /// asked for: a person who chose "use a photo" is asked for the photo alone.
    void PickCameraFile();
    static void Refuse(MocapWay source, const std::exception& failure);
    void Restart();
    /// Ends the run without recording it, as when the engine shuts down.
    void Close();
    /// Records what the run has done to the figure since the step began, if anything, and begins the next step.
    void RecordStep();
    void EnsureRig();
    void Retarget();
    void ShowPreview();

    Ref<SceneObject> rig_;  // Carries the tracker's start-up, its sources and the run.
    Ref<KuvoBootStrap> bootstrap_;
    Ref<HandCapSolution> solution_;
    Ref<Animator> figure_;
    /// Where the step of the history that the run makes begins: the figure's pose, as the history keeps it and as the
    /// figure holds it.
    struct StepStart {
        pb::Frame frame;
        HumanPose pose;
    };
    std::optional<StepStart> stepStart_;
    Ref<RawImage> previewImage_, viewerImage_;
    Shared<Texture2D> previewTexture_;
    int shownPreviewFrame_ = 0;
    bool isPickingCameraFile_ = false;
    bool isPickingSource_ = false;     // A photo or a video is being asked for.
    std::array<bool, 8> bodyParts_{};  // By `MocapBodyType`.
    std::array<bool, 4> hands_{};      // By `MocapHandType`.
};

}  // namespace Kuvo3
