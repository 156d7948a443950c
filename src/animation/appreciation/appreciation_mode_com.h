#pragma once

#include <optional>
#include <string>

#include "core/world/com_singleton.h"
#include "messages/Operation.pb.h"
#include "messages/Resources.pb.h"
#include "platform/base/ordered_map.h"

namespace platform {
class Texture2D;
}

namespace Kuvo3 {

class CameraLimiter;

/// The view-only ways of looking at content. Scene appreciation sets the user's document aside, shows one library
/// model with its looping state animations under a distance-limited view camera, and brings the document back on
/// quitting. Preset appreciation shows a storyboard preset with only a few kinds of object selectable; other services
/// read `isAppreciationPreMode` to limit editing meanwhile. Neither command is answered.
class AppreciationModeCom final : public ComSingleton<AppreciationModeCom> {
public:
    bool isAppreciationPreMode = false;  ///< A preset is being viewed.
    int oldCullingMask = 0;              ///< The main camera's, before the light models were hidden.
    /// The user's document while a model is shown: kept from the first `Enter` until it is restored or the host loads
    /// a scene of its own.
    std::optional<pb::KuvoScene> tempScene;
    Ref<SceneObject> curObj;  ///< The model shown.
    Ref<CameraLimiter> limiter;

    /// A model is being shown in scene appreciation, the user's document set aside.
    bool IsViewingScene() const { return tempScene && curObj; }
    /// The state that the appreciation menu shows; all defaults without a model.
    pb::KuvoAppreciateSceneOperation GetData() const;

    /// Sets the user's document aside and shows the loaded asset `id`; its set-up follows 100 ms later. An asset that
    /// is not loaded ends the mode at once.
    void EnterAppeciateScene(const std::string& id, pb::NodeType type, std::optional<pb::DIYPreposing> shadingData);
    /// Brings the kept document back. Without one there is nothing to leave, and nothing happens.
    void QuitAppecoiateScene();
    void SwitchAnim(int state);

    void HideLightModel();
    void ShowLightModel();
    /// The background quad shows the texture, scrolling, as the background picture of the view's camera.
    void LoadBg(const Shared<Texture2D>& texture);
    void LoadGlobalShading(const std::optional<pb::DIYPreposing>& shading);
    void OnEnterScene();
    void LimitCamera();
    void FreeCamera();
    void ResetCamera();
    void OnQuitScene() {}

private:
    void OnCreate() override;
    void LateUpdate() override;
    void OnAppreciateSceneOperation(const pb::KuvoAppreciateSceneOperation& request);
    void OnAppreciatePreposingOperation(const pb::AppreciatePreposingOperation& request);
    /// The host's own scene replaces whatever the mode kept.
    void OnHostLoadsScene();
    void ShowModel(const std::string& id, std::optional<pb::DIYPreposing> shadingData);
    void PostFullSelection() const;
};

}  // namespace Kuvo3
