#pragma once

#include <any>
#include <string>
#include <string_view>
#include <vector>

#include "messages/Painting.pb.h"
#include "platform/math/vec.h"
#include "ui/editor_keys.h"
#include "ui/panels/floating_panel.h"
#include "ui/widgets/buttons/button_params.h"

namespace platform {
class RawImage;
class RectTransform;
class Texture;
}  // namespace platform

namespace KuvoLab {

class ButtonGroup;

/// The AI picture panel: the user picks a style and a guide pass and asks the engine's AI picture service for a
/// picture of the scene, which arrives later as a texture and is fitted into the picture box.
///
/// A request labels every actor and prop with a region colour, gives every actor a random face and queues one
/// `CreateAIPic`, whose guide pictures the engine writes in a few frames. The one of the chosen pass then goes to the
/// AI picture server, and the server's picture is shown. Without a server address the user is told at once; the
/// guide pictures are made all the same, for a host that has a service of its own. The panel never waits for ever:
/// `kWaitSeconds` for the guide pictures, `kServerWaitSeconds` for the server, and then it gives up with a tip. Made
/// once, on the first show.
class AIPanel final : public FloatingPanel {
public:
    static constexpr std::string_view templatePath = "Prefab/UIPrefabs/AIPanel";
    static constexpr std::string_view eventKey = "AI_PANEL_EVENT";
    /// The event that brings a picture.
    static constexpr const EventKey<Shared<Texture>>& listenKey = UIEvent::AI_PANEL_REFRESH_PICTURE;
    static constexpr std::string_view kStyleKey = "AI_Style";
    static constexpr int kFaces = 15;
    static constexpr double kWaitSeconds = 8;
    static constexpr double kServerWaitSeconds = 90;
    static constexpr std::string_view kNoServerTip = "没有设置AI服务地址，无法生图";
    static constexpr std::string_view kNoAnswerTip = "AI生图没有回应，请稍后再试";

    enum class AIStyleType { None = 0, Weak = 1, Strong = 2 };

    // ---- Set by the template
    Ref<RectTransform> leftGroupArea, leftGroup1Area;  ///< Where the two rows go.
    Ref<RawImage> targetImage;                         ///< The picture box.
    Ref<SceneObject> loadingText;                      ///< Shown while a picture is awaited.

    // ---- Made by `Init` in their places
    Ref<ButtonGroup> leftGroup;   ///< The pass choices and the request button.
    Ref<ButtonGroup> leftGroup1;  ///< Close and the style choices.

    Vec2 beginSize{};  ///< The picture box as the panel was made.
    AIStyleType aiStyleType = AIStyleType::None;
    pb::CapturePainting::ShotType shotType = pb::CapturePainting::AINormal;
    /// The guide picture of the chosen pass while the engine is making it; empty once it is written or the wait ended.
    std::string awaitedPass;

    /// Makes the panel from its template under `parent`, hidden.
    static Ref<AIPanel> Create(Ref<Transform> parent);

    void Init();
    void RefeshLeft();
    void OnBtnClick(bool isOn, const std::any& label);
    void RefreshPicture(const Shared<Texture>& texture);
    /// Whether a picture is awaited.
    bool IsWaiting() const;

    /// The size of aspect `w` : `h` whose area is `L`, when `w` × `h` is larger than `L`; else `w` × `h` itself.
    static Vec2 GetWH(float w, float h, float L);
    /// The size at which a picture of `picture` pixels fits in `box`, keeping its aspect and never enlarged.
    static Vec2 FitInto(Vec2 picture, Vec2 box);

    void Show() override;

private:
    /// A window too low for the panel as drawn gets a lower picture box, so that the panel stays between the menu
    /// rows; a picture shown is fitted into the new box.
    void FitToScreen(bool portrait);

    void OnCreate() override;
    void OnEnable() override;
    void OnDestroy() override;
    /// Starts or stops hearing the events that it answers.
    void Listen(bool on);
    void Request();
    /// The engine has run the request: sends the chosen guide picture to the server, or ends the wait.
    void OnPassesWritten(bool written, const std::string& refusal);
    void OnStatus(const std::string& text);
    void Wait(double seconds);
    void EndWait(std::string_view tip);
    void CloseLabels();
    std::vector<ButtonParams> PassRecords() const;

    float drawnHeight_ = 0;  ///< The panel's height as the template draws it.
    Vec2 drawnBox_{};        ///< And its picture box.
};

/// Registers the panel's template.
void RegisterAIPanelTemplate();

}  // namespace KuvoLab
