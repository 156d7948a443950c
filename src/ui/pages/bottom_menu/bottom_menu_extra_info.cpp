// The extra-functions page: which kinds of object the views show, new views and snapshots, AR, the AI panel, and the
// kinds and source formats that lead to the import page.

#include "core/world/world.h"
#include "platform/rendering/camera.h"
#include "render/layers/layer_com.h"
#include "render/painting/painting_com.h"
#include "scene/cameras/archive_camera.h"
#include "ui/editor_keys.h"
#include "ui/pages/bottom_menu/bottom_menu_pages.h"
#include "ui/pages/page_rows.h"
#include "viewport/cameras/camera_com.h"

namespace KuvoLab {

using namespace PageRows;

namespace {

// Pairs a button label with the display type whose numeric value serves as a bit number in a
// display mask.
struct DisplayToggle {
    const char* label;
    pb::SwitchDisplay::DisplayType kind;
};
// The order here is only the order of the buttons in the row. The bit comes from each entry's
// `kind`, so moving an entry changes no mask.
constexpr DisplayToggle kDisplayToggles[] = {
    {"角色", pb::SwitchDisplay::Actor},  {"道具", pb::SwitchDisplay::Prop},      {"面片", pb::SwitchDisplay::Quad},
    {"特效", pb::SwitchDisplay::Effect}, {"摄像机", pb::SwitchDisplay::Camera},  {"灯光", pb::SwitchDisplay::Light},
    {"路径", pb::SwitchDisplay::Path},   {"定位器", pb::SwitchDisplay::Locator}, {"IK", pb::SwitchDisplay::IK},
    {"FK", pb::SwitchDisplay::FK},       {"控制器", pb::SwitchDisplay::SubLine}, {"网格", pb::SwitchDisplay::Mesh},
    {"场景", pb::SwitchDisplay::Scene},
};

struct SourceFormat {
    const char* label;
    pb::ImportAssetType type;
};
// One category of the import row with its source formats. The label is also the key by which
// `OnLoadOutSBtnClick` finds the entry again, so no two entries may share one.
struct ImportKind {
    const char* label;
    std::vector<SourceFormat> formats;
};
const std::vector<ImportKind>& ImportKinds() {
    using enum pb::ImportAssetType;
    // Built on the first call and kept, so later calls refer to the same vector.
    // `OnLoadOutSBtnClick` depends on that when it compares an iterator from one call with `end()`
    // from another.
    static const std::vector<ImportKind> kinds{
        {"角色",
         {{"Kuvo", Kuvo_Actor},
          {"MMD", MMD_Actor},
          {"VRoid", Vriod_Actor},
          {"CC", CC_Actor},
          {"Daz", Daz_Actor},
          {"XPS", Xps_Actor}}},
        {"道具", {{"Kuvo", Kuvo_Prop}, {"FBX", FBX_Prop}, {"OBJ", OBJ_Prop}, {"GLB", GLB_Prop}, {"GLTF", GLTF_Prop}}},
        {"场景", {{"Kuvo", Kuvo_Scene}, {"FBX", FBX_Scene}, {"OBJ", OBJ_Scene}}},
        {"动画",
         {{"Kuvo", Kuvo_Anim}, {"FBX", FBX_Anim}, {"MMD", MMD_Anim}, {"Mixamo", Mixamo_Anim}, {"iClone", iClone_Anim}}},
        {"镜头", {{"Kuvo", Kuvo_CamAnim}, {"FBX", FBX_CamAnim}, {"MMD", MMD_CamAnim}}},
        {"音频", {{"WAV", WAV_Audio}, {"MP3", MP3_Audio}}},
    };
    return kinds;
}

// Shifts bit `n` down to the lowest place and tests it: with bits 5 (binary 101), n = 2 leaves 1
// and is set, while n = 1 leaves 2, whose lowest bit is 0. The remainder keeps the shift below 32,
// so 33 reads bit 1; `n` must not be negative.
bool IsBit(int bits, int n) { return (bits >> (n % 32) & 1) != 0; }

}  // namespace

// The page's functions and the view functions beneath them share `evtKey`; `OnBtnClick` tells them
// apart by the underscore in the parameter.
BottomMenuExtraInfo::BottomMenuExtraInfo() {
    EventManager::AddEventListener(Clicks(evtKey), this, &BottomMenuExtraInfo::OnBtnClick);
    EventManager::AddEventListener(Clicks(disTypeKey), this, &BottomMenuExtraInfo::OnDisTogBtnClick);
    EventManager::AddEventListener(Clicks(subEventKey), this, &BottomMenuExtraInfo::OnLoadOutSBtnClick);
}

void BottomMenuExtraInfo::OnAIPanelCilck(bool isOn) { EventManager::Post(UIEvent::SHOW_AI_PANEL, isOn); }

void BottomMenuExtraInfo::OnBtnClick(bool on, const std::any& parameter) {
    const std::string label = Text(parameter);
    Log("Extra functions: {}", label);
    // A view function carries a prefix: "功能视图_新建视图" splits into two parts and only the second is
    // passed on. A label without an underscore is one part and is handled below; one with more
    // parts is ignored.
    const std::vector<std::string> parts = Split(label, "_");
    if (parts.size() == 2) {
        OnViewFunction(on, parts[1]);
        return;
    }
    if (parts.size() != 1) return;
    if (label == "视图功能") {
        on ? ShowViewFunctions() : Remove(2);
    } else if (label == "文件导入") {
        on ? LoadOutSide() : Remove(2);
    } else if (label == "AR功能") {
        pb::ArOperation enter;
        enter.set_opertype(pb::ArOperation::EnterAR);
        Queue(pb::Command::ArOperation, enter);
        EventManager::Post(UIEvent::SHOW_AR_RIGHT_BAR, true);
    } else if (label == "AI功能") {
        OnAIPanelCilck(on);
    }
}

void BottomMenuExtraInfo::ShowViewFunctions() {
    // The free view is already the view; choosing it again is offered only for another camera.
    const Ref<CameraCom> cameras = World::Com<CameraCom>();
    const bool isFreeView = !cameras || !cameras->curArchive || cameras->curArchive->cameraIndex == 0;
    const std::string_view key = evtKey;
    Refresh(
        2, std::vector<ButtonParams>{
               Button("选定视图", ButtonType::ExtendToggle, isFreeView ? ButtonState::Disable : ButtonState::UnSelected,
                      key, std::string("功能视图_选定视图")),
               Button("新建视图", ButtonType::SingleButton, ButtonState::Enable, key, std::string("功能视图_新建视图")),
               Button("快照视图", ButtonType::SingleButton, ButtonState::Enable, key, std::string("功能视图_快照视图")),
               Button("显示类型", ButtonType::ExtendToggle, ButtonState::UnSelected, key,
                      std::string("功能视图_显示类型")),
               Button("Mini类型", ButtonType::ExtendToggle, ButtonState::UnSelected, key,
                      std::string("功能视图_Mini类型")),
               Button("合图类型", ButtonType::ExtendToggle, ButtonState::UnSelected, key,
                      std::string("功能视图_合图类型")),
           });
}

// Selecting, creating and copying a view work through queued commands. The three display types
// instead choose which mask is edited, load it into `curDisState` and leave the row of toggles to
// `OnShowTypeBtnClick`.
void BottomMenuExtraInfo::OnViewFunction(bool on, const std::string& action) {
    if (action == "选定视图") {
        if (!on) {
            Remove(3);
            return;
        }
        const Ref<CameraCom> cameras = World::Com<CameraCom>();
        if (!cameras || !cameras->curArchive) return;
        pb::SelectObject select;
        select.set_object(cameras->curArchive->index);
        Queue(pb::Command::SelectObject, select);
        return;
    }
    if (action == "新建视图" || action == "快照视图") {
        pb::ViewOperation view;
        view.set_operation(action == "新建视图" ? pb::ViewOperation::NewView : pb::ViewOperation::CopyView);
        Queue(pb::Command::ViewOperation, view);
        return;
    }
    const Ref<LayerCom> layers = World::Com<LayerCom>();
    Ref<Camera> camera;
    if (action == "显示类型") {
        // Kept for later clicks: a toggle in row 3 reports only its bit number, and
        // `OnDisTogBtnClick` decides from `optType` which mask that bit belongs to.
        optType = OptType::SetShowType;
        if (layers) camera = layers->mainCamera();
    } else if (action == "Mini类型") {
        optType = OptType::SetMiniShowType;
        if (layers) camera = layers->cameraMini();
    } else if (action == "合图类型") {
        optType = OptType::SetBlenMapType;
        const Ref<PaintingCom> painting = World::Com<PaintingCom>();
        // This mask is held by the painting service and not by a camera, so the branch returns
        // before the culling mask below could overwrite it.
        curDisState = painting ? painting->BlendDisplayMask() : 0;
        OnShowTypeBtnClick(on);
        return;
    } else {
        return;
    }
    // Without a layer service or camera the mask starts at 0, which shows all toggles unselected.
    curDisState = camera ? static_cast<int>(camera->cullingMask) : 0;
    OnShowTypeBtnClick(on);
}

void BottomMenuExtraInfo::OnShowTypeBtnClick(bool on) {
    if (!on) {
        Remove(3);
        return;
    }
    std::vector<ButtonParams> toggles;
    for (const DisplayToggle& toggle : kDisplayToggles) {
        toggles.push_back(Button(toggle.label, ButtonType::SingleToggle,
                                 IsBit(curDisState, toggle.kind) ? ButtonState::Selected : ButtonState::UnSelected,
                                 disTypeKey, static_cast<int>(toggle.kind)));
    }
    Add(3, std::move(toggles));
}

// Changes one bit of the cached mask and hands over the whole mask, so bits that no toggle shows
// keep the value they were loaded with. From 5, switching kind 1 on gives 5 | 2 = 7, and switching
// kind 2 off then gives 7 & ~4 = 3.
void BottomMenuExtraInfo::OnDisTogBtnClick(bool on, const std::any& kind) {
    const int bit = Number(kind) % 32;
    if (on) {
        curDisState |= 1 << bit;
    } else {
        curDisState &= ~(1 << bit);
    }
    if (optType == OptType::SetBlenMapType) {
        if (const Ref<PaintingCom> painting = World::Com<PaintingCom>()) painting->BlendDisplayMask(curDisState);
        return;
    }
    pb::SwitchDisplay display;
    display.set_opertype(pb::SwitchDisplay::SetData);
    // Both camera masks use the same command, and this flag alone tells the mini view's from the
    // main one's.
    display.set_ismini(optType == OptType::SetMiniShowType);
    display.set_distype(curDisState);
    display.set_cameraindex(-1);
    Queue(pb::Command::SwitchDisplay, display);
}

void BottomMenuExtraInfo::LoadOutSide() {
    std::vector<ButtonParams> kinds;
    for (const ImportKind& kind : ImportKinds()) {
        kinds.push_back(Labelled(kind.label, ButtonType::ExtendToggle, ButtonState::UnSelected, subEventKey));
    }
    Add(2, std::move(kinds));
}

void BottomMenuExtraInfo::OnLoadOutSBtnClick(bool on, const std::any& parameter) {
    if (!on) {
        Remove(3);
        return;
    }
    const std::string label = Text(parameter);
    const auto kind = std::ranges::find_if(ImportKinds(), [&](const ImportKind& k) { return k.label == label; });
    if (kind == ImportKinds().end()) return;
    std::vector<ButtonParams> formats;
    for (const SourceFormat& format : kind->formats) {
        const bool off = format.type == pb::ImportAssetType::Xps_Actor;
        // These buttons carry the import page's key, so a click goes to
        // `BottomMenuExtraImportInfo::OnBtnClick`, which reads the format back from the number and
        // fills row 4.
        formats.push_back(Button(format.label, ButtonType::ExtendToggle,
                                 off ? ButtonState::Disable : ButtonState::UnSelected,
                                 BottomMenuExtraImportInfo::eventKey, static_cast<int>(format.type)));
    }
    Add(3, std::move(formats));
}

}  // namespace KuvoLab
