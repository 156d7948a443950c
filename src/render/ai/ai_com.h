#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/world/com_singleton.h"
#include "messages/Operation.pb.h"
#include "messages/Painting.pb.h"
#include "platform/math/color.h"
#include "platform/runtime/routine.h"
#include "render/capture/shotcut.h"

namespace platform {
class Material;
}

namespace KuvoLab {
class AILabel;
}

namespace Kuvo3 {

class ArchiveActor;
class ArchiveBase;
class SceneLine;

/// Prepares the guide pictures that an AI picture generator takes as control images, and keeps the labels and faces
/// that they show.
///
/// On `CreateAIPic` it repaints the scene seven times (depth, normal, region, actor mask, pose, prop and background),
/// has the capture component write each picture whose path is given, puts the scene back as it was and answers with
/// the request, completed by the camera's direction, the label colours in the region picture and the faces in view.
/// A request that arrives during a run is dropped; a run that cannot start is refused with a line in the log. A scene
/// load ends a run without an answer.
///
/// Labels give objects a colour of the package's colour table for the region picture; they last until the end of the
/// next run or the next scene load. Face choices last as long as the engine.
class AICom final : public ComSingleton<AICom> {
public:
    /// One prop's share of the screen in the region pass.
    struct PropInfo {
        int index = 0;
        float per = 0;
        int order = 0;
    };

    AICom();
    ~AICom() override;

    // ---- Guide pictures
    Shared<Material> normalMat, labelMat, labelPropMat, depthMat;  ///< Loaded by the first run.
    std::vector<Color> colors;                                     ///< The label colour table.
    Color startColor, endColor;                                    ///< The sky gradient as it was when the run began.
    Ref<SceneLine> sceneLine;
    bool isShoting = false;  ///< A run is under way.
    LayerMask mainCamMask = 0;
    bool isSuccess = false, isDone = false;

    // ---- Labels, faces and the mask report
    std::map<int, Ref<AILabel>> assetColorDic;  ///< By entity index.
    std::map<int, int> assetFaceDic;            ///< The face last chosen for each actor, by entity index.
    std::vector<std::string> faceList;          ///< The names of the faces, which their indices select.
    RoutineHandle insdeMaskCor;
    Vec2 maskSize{};
    float reportTime = 0;
    bool hasChanged = false, isBanded = false;

    /// Loads the four materials and the colour table from the package "basic_mat".
    void InitMat();
    /// Switches every actor with a bone model to its faces, and lists the indices of those whose face is in view,
    /// from left to right.
    void SetFace(bool& isFaceDone, std::vector<int>& faceIndice);

    /// Signed area of a box as seen along `dir`, which need not be a unit vector.
    static float ProjectArea(Vec3 min, Vec3 max, Vec3 dir);
    /// A prop's share of the view, from its projected area and its distance.
    static float ScreenPercentage(Vec3 viewPos, Vec3 objPos, float objArea);

    /// Loads and applies the pink scene profile, at the end of the frame.
    Routine LoadScene();
    /// Writes the colour table as a JSON list of [r, g, b] bytes.
    void DumpColors2Json() const;
    /// Shows or hides the light models in the free view.
    void SetLightMod(bool isOn);
    /// Tells the host whether the camera's view is one that the generator draws badly, when that changes.
    void SendCameraBaned(bool baned, bool haveActor);

private:
    void OnCreate() override;
    void OnDestroy() override;

    void CreateAipic(const pb::CreateAIPic& request);
    /// Why a run cannot start now; empty when it can.
    std::string RefusalOfRun() const;
    void PreMainCamera();
    /// Keeps what the passes will change of the models that are not kept yet: those of the scene when the run
    /// begins, and those that the host adds while it goes on, which are put back as they came.
    void KeepNewcomers();
    Routine StartCreatePic(pb::CapturePainting cp, pb::CreateAIPic msg);
    void PreDepth(pb::CapturePainting& cp, const pb::CreateAIPic& msg);
    void PreNormal(pb::CapturePainting& cp, const pb::CreateAIPic& msg);
    std::vector<Color> PreRegion(pb::CapturePainting& cp, const pb::CreateAIPic& msg);
    void PreActorMask(pb::CapturePainting& cp, const pb::CreateAIPic& msg);
    void PrePose(pb::CapturePainting& cp, const pb::CreateAIPic& msg);
    /// Stands a stick figure of the actor's skeleton, as it is posed, in the pose guide, for a figure that brings
    /// none of its own; nothing for one without a humanoid skeleton.
    void AddPoseSticks(ArchiveActor& actor);
    void RemovePoseSticks();
    void PreProp(pb::CapturePainting& cp, const pb::CreateAIPic& msg);
    void PreBG(pb::CapturePainting& cp, const pb::CreateAIPic& msg);
    void SetSky(Color colour);
    /// Gives a model the materials that it had when the run began.
    void OwnMaterialsOf(ArchiveBase& object);
    void AfterShoting();
    void Done(const pb::CapturePainting& cp, pb::CreateAIPic msg, const std::vector<Color>& regionColors,
              const std::vector<int>& faceIndice);

    void AiLaberOperation(pb::AILabelOperation request);
    void AiFaceOperation(pb::AIFaceOperation request);
    void SetIsInsideMask(const pb::SetIsInsideMask& request);
    Routine MaskDetect();
    void InitFace();
    void ReportInsideMask();

    struct Kept;
    friend Kept;
    std::unique_ptr<Kept> kept_;                // What a run changed, to be put back; empty outside a run.
    std::vector<Ref<SceneObject>> poseSticks_;  // Only for the pose guide.
    RoutineHandle run_;
    bool cutsToMask_ = false;  // The run's pictures are cut to the camera's hollow-out frame.
};

}  // namespace Kuvo3
