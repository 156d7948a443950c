#pragma once

#include <any>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/prelude.h"
#include "messages/Common.pb.h"
#include "messages/Operation.pb.h"
#include "ui/widgets/buttons/button_params.h"

namespace Kuvo3 {
class AnimCom;
class ArchiveLight;
}  // namespace Kuvo3

namespace KuvoLab {

// The light pages of the bottom bar: each builds its rows and listens to its own keys from its constructor, and lives
// as long as the editor. Main thread only.
//
// The light pages edit one working copy of the chosen light's settings and send it whole. The copy is read afresh
// whenever the stored settings may have moved on without the page (a choice, an undo, a step of the timeline, 50 ms
// after each send), so that an edit never sends back values that an undo or a key has replaced.

/// How a light page's button that fills the rows from `row` down begins: the feedback line names it and those rows
/// are cleared. Whether it went on, and so whether the page goes on to fill them.
bool OpenLightRows(bool on, const std::string& label, int row);

/// The light list's page: new lights, copy and delete, and the chosen light's type, lighting and layer rows.
class BMLightInfo {
public:
    static constexpr std::string_view evtKey = "MAIN_UI_BOTTOM_EVENT_BMLightInfo_BtnClick";
    /// A light of the light row; its parameter is the light's entity index.
    static constexpr std::string_view clickItemEvtKey = "MAIN_UI_BOTTOM_EVENT_BMLightInfo_clickItemEvtKey";
    static constexpr std::string_view subEvtKey = "MAIN_UI_BOTTOM_EVENT_BMLightInfo_SubBtnClick";
    static constexpr std::string_view disTypeKey = "MAIN_UI_ON_BMLightInfo_EVENT_disType";
    static constexpr std::string_view typeEvtKey = "MAIN_UI_BOTTOM_EVENT_BMLightInfo_typeEvtKey";
    static constexpr std::string_view lightEvtKey = "MAIN_UI_BOTTOM_EVENT_BMLightInfo_lightEvtKey";
    static constexpr std::string_view inputKey = "MAIN_UI_BOTTOM_EVENT_BMLightInfo_inputKey";
    static constexpr std::string_view inputKey2 = "MAIN_UI_BOTTOM_EVENT_BMLightInfo_inputKey2";

    /// The light chosen in the light row, or none; its archive holds the stored settings.
    static Ref<Kuvo3::ArchiveLight>& lightNode();
    /// The working copy of the chosen light's settings, which every light page edits and sends whole.
    static pb::LightNode& node();

    BMLightInfo();

    /// Shows the chosen light's category row in row 2, from its stored settings.
    static void ShowLightOneUI();
    /// Sends the working copy, and reads it back from the light 50 ms after the last send.
    static void SenLightNodeMsg();
    /// Reads the working copy from the chosen light; false when there is none any more.
    static bool ReadNode();
    /// The shadow labels by shadow type, and the type labels by light type.
    static inline const std::map<pb::LightNode::KVLightShadows, std::string> shadowDesDic{
        {pb::LightNode::None, "关闭阴影"}, {pb::LightNode::Hard, "硬阴影"}, {pb::LightNode::Soft, "软阴影"}};
    static inline const std::map<pb::KVLightType, std::string> lightNameDic{
        {pb::Spot, "聚光"}, {pb::Point, "点光"}, {pb::Directional, "平行光"}};
    /// The label of a shadow type; empty for a type the page does not name.
    static std::string ShadowLabel(pb::LightNode::KVLightShadows shadows);

    /// Refresh the button with that refresh id in a bottom row: only its label, only its start state or only its
    /// looks. A row without such a button stays as it is.
    static void UpdateBtnText(int row, const std::string& id, std::string text);
    static void UpdateBtnButtonState(int row, const std::string& id, ButtonState state);
    static void UpdateBtnViews(int row, const std::string& id, const ButtonViews* views);
    /// The animation component of the chosen light, or none.
    static Kuvo3::AnimCom* AnimOf();
    /// The light with that number, as the light service finds it for an edit; none when no light has it.
    static Ref<Kuvo3::ArchiveLight> LightNumbered(int lightIndex);

    void OnBtnClick(bool on, const std::any& label);
    void OnClickItem(bool on, const std::any& object);
    void OnSubBtnClick(bool on, const std::any& label);
    void OnDisTypeClick(bool on, const std::any& type);
    void OnTypeBtnClick(bool on, const std::any& label);
    void OnLightBtnClick(bool on, const std::any& label);
    void OnValue(const int& value, const std::any& label);
    void OnText(const std::string& text, const std::any& label);
    void OnUndoFinish(const pb::Command::Method& method);
    void OnTimeLineChange();
    void OnColorBoard(const bool& on, const std::any& message);

private:
    void ShowTypeRow();
    void ShowLightingRows();
    void ShowLayerRow();
    /// Keys a lighting channel from the stored settings of the light with the working copy's number.
    void KeyLighting(const std::string& label);
    /// Shows the stored values in the shown rows.
    void RefreshValues();

    bool listeningToBoard_ = false;
};

/// The ambient page: no sky, an HDR sky with its angle and brightness, a plain colour, or a picture.
class BMAmbientLightInfo {
public:
    static constexpr std::string_view evtKey = "MAIN_UI_BOTTOM_EVENT_BMAmbientLightInfo_BtnClick";
    static constexpr std::string_view subEvtKey = "MAIN_UI_BOTTOM_EVENT_BMAmbientLightInfo_SubBtnClick";
    static constexpr std::string_view menuEvtKey = "MAIN_UI_BOTTOM_EVENT_BMAmbientLightInfo_MenuBtnClick";
    static constexpr std::string_view keyEvtKey = "MAIN_UI_BOTTOM_EVENT_BMAmbientLightInfo_KeyBtnClick";
    static constexpr std::string_view hdrLightEvtKey = "MAIN_UI_BOTTOM_EVENT_BMAmbientLightInfo_hdrLightEvtKey";
    static constexpr std::string_view hdrLightSubEvtKey = "MAIN_UI_BOTTOM_EVENT_BMAmbientLightInfo_hdrLightSubEvtKey";
    static constexpr std::string_view hdrShadowEvtKey = "MAIN_UI_BOTTOM_EVENT_BMAmbientLightInfo_hdrShadowEvtKey";
    static constexpr std::string_view inputKey = "MAIN_UI_BOTTOM_EVENT_BMAmbientLightInfo_inputKey";

    /// The sky's angle as the page shows it, in degrees, from the engine's 0 to 100, and back.
    static float AngleInDegrees(float stored) { return stored * 3.6f; }
    static float StoredAngle(float degrees) { return degrees / 3.6f; }
    /// The offered sky boxes, in their order.
    static std::vector<std::string> SkyBoxNames();

    /// The working copy, taken afresh from the ambient light before every edit.
    pb::AmbientLightNode amb;
    std::string lastSubBtnName;

    BMAmbientLightInfo();

    void OnBtnClick(bool on, const std::any& label);
    void OnSubBtnClick(bool on, const std::any& label);
    void OnMenuBtnClick(bool on, const std::any& label);
    void OnKeyBtnClick(bool on, const std::any& label);
    void OnHdrLightBtnClick(bool on, const std::any& label);
    void OnHdrLightSubBtnClick(bool on, const std::any& label);
    void OnHdrShadowBtnClick(bool on, const std::any& label);
    void OnValue(const int& value, const std::any& label);
    void OnTimeLineChange();
    void OnColorBoard(const bool& on, const std::any& message);

private:
    /// Takes the stored settings as the working copy; false without an ambient light.
    bool Fresh();
    void Send(pb::EditAmbientLight::OperType operType);

    bool listeningToBoard_ = false;
};

/// The shadow page of the chosen light: type, strength, the scene's shadow distance and the projected pattern.
class BMLightShadowInfo {
public:
    static constexpr std::string_view evtKey = "MAIN_UI_BOTTOM_EVENT_BMLightShadowInfo_BtnClick";
    static constexpr std::string_view subEvtKey = "MAIN_UI_BOTTOM_EVENT_BMLightShadowInfo_SubBtnClick";
    static constexpr std::string_view selectEvtKey = "MAIN_UI_BOTTOM_EVENT_BMLightShadowInfo_selectEvtKey";
    static constexpr std::string_view inputKey = "MAIN_UI_BOTTOM_EVENT_BMLightShadowInfo_inputKey";
    static constexpr std::string_view kNotSquare = "需设置长宽比相同的图片";

    /// The cookie choices: the built-in patterns, then the pictures taken from the gallery while the editor runs.
    std::vector<std::string> lightCookiesPaths;

    BMLightShadowInfo();

    void OnBtnClick(bool on, const std::any& label);
    void OnSubBtnClick(bool on, const std::any& label);
    void OnSelectBtnClick(bool on, const std::any& parameter);
    void OnValue(const int& value, const std::any& label);
    void OnUpdateKeyUI();
    void OnUndoFinish(const pb::Command::Method& method);

    /// Takes a picture from a path as a new cookie of the chosen light, when it makes a texture.
    void UsePicture(const std::string& path);

private:
    void ShowCookieRow();
    void Send();
    /// Shows the stored shadow settings in the shown rows.
    void RefreshValues();
};

/// The effect page of the chosen light: its fog and its lens flare.
class BMLightEffectInfo {
public:
    static constexpr std::string_view evtKey = "MAIN_UI_BOTTOM_EVENT_BMLightEffectInfo_BtnClick";
    static constexpr std::string_view subEvtKey = "MAIN_UI_BOTTOM_EVENT_BMLightEffectInfo_SubBtnClick";
    static constexpr std::string_view fogEvtKey = "MAIN_UI_BOTTOM_EVENT_BMLightEffectInfo_fogEvtKey";
    static constexpr std::string_view lenEvtKey = "MAIN_UI_BOTTOM_EVENT_BMLightEffectInfo_lenEvtKey";
    static constexpr std::string_view lenValueEvtKey = "MAIN_UI_BOTTOM_EVENT_BMLightEffectInfo_lenValueEvtKey";
    static constexpr std::string_view volValueEvtKey = "MAIN_UI_BOTTOM_EVENT_BMLightEffectInfo_volumeValueEvtKey";
    static constexpr std::string_view inputKey = "MAIN_UI_BOTTOM_EVENT_BMLightEffectInfo_inputKey";

    /// The light of the selection when "效果" was switched on.
    Ref<Kuvo3::ArchiveLight> curLight;

    BMLightEffectInfo();

    void OnBtnClick(bool on, const std::any& label);
    void OnSubBtnClick(bool on, const std::any& label);
    void OnFogBtnClick(bool on, const std::any& label);
    void OnLenBtnClick(bool on, const std::any& label);
    void OnLenValue(const std::string& text, const std::any& label);
    void OnVolValue(const int& value, const std::any& label);
    void OnInput(const int& value, const std::any& label);

private:
    void ShowFlareRow(const std::string& name);
    void SetFog(int value, const std::string& label);
};

}  // namespace KuvoLab
