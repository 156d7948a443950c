// The rows that the categories of row 0 open: the content tabs, the object and tool rows, and the three categories
// that the router answers with a command of its own.

#include "core/bus/protocal_tools.h"
#include "core/events/event_manager.h"
#include "core/preferences/preference_setting_com.h"
#include "core/quality/quality_com.h"
#include "core/world/ring.h"
#include "core/world/world.h"
#include "messages/Operation.pb.h"
#include "platform/device/device.h"
#include "scene/archive/archive_base.h"
#include "scene/lights/light_com.h"
#include "scene/prefabs/archive_prefab.h"
#include "ui/editor_keys.h"
#include "ui/pages/actor/actor_pages.h"
#include "ui/pages/assist/assist_pages.h"
#include "ui/pages/bottom_menu/bottom_menu_info.h"
#include "ui/pages/bottom_menu/bottom_menu_pages.h"
#include "ui/pages/camera_menu/camera_pages.h"
#include "ui/pages/page_rows.h"
#include "ui/pages/position/position_pages.h"
#include "ui/pages/relation/relation_pages.h"
#include "ui/widgets/style/button_defines.h"
#include "viewport/selection/obj_select_com.h"
#include "viewport/selection/obj_tran_info.h"
#include "viewport/selection/selected_target.h"

namespace KuvoLab {

namespace {

using namespace PageRows::Kinds;
using enum ButtonState;

// Tabs with this event pass a library folder, such as "ch/test", as their parameter. The "自制" tabs
// post to BMDiyInfo instead and pass a kind, such as "actor".
constexpr std::string_view kNextRow = UIEvent::MAIN_UI_REFRESH_NEXT_ROW_BOTTOM.text;

/// A button that posts `event` with its label, unless it is given a parameter of its own.
ButtonParams Make(std::string label, ButtonType type, ButtonState state, std::string_view event,
                  std::optional<std::any> parameter = std::nullopt) {
    // The name takes a copy of the label because the label itself may be moved into the event
    // parameter further down.
    ButtonParams button;
    button.name = label;
    button.type = type;
    button.beginState = state;
    button.newEvent = std::string(event);
    // The parameter is type-erased, so its exact type matters to whoever casts it back. A label
    // arrives as std::string, and callers wrap their string_view parameters in std::string for the
    // same reason.
    button.eventParms = parameter ? std::move(*parameter) : std::any(std::move(label));
    return button;
}

/// The switch that locks the bar, so that its rows stay as they are.
ButtonParams MenuLock() {
    // Built by hand rather than with Make, so it carries its own colours and no label as
    // parameter. It begins unselected each time a row is built.
    ButtonParams lock;
    lock.name = "锁定菜单";
    lock.type = SingleToggle;
    lock.beginState = UnSelected;
    lock.buttonViews = &ButtonDefines::mainUILockColor;
    lock.newEvent = std::string(UIEvent::MAIN_UI_LOCK_MENU.text);
    return lock;
}

// The row event takes its content as a std::any that holds exactly a std::vector<ButtonParams>, so
// each caller wraps its buttons here.
std::any Row(std::vector<ButtonParams> buttons) { return std::any(std::move(buttons)); }

/// Removes row 1 when `on` is false; otherwise replaces it with `buttons`.
void ShowSecondRow(bool on, std::vector<ButtonParams> buttons) {
    // The caller has built the buttons by now even when the row is being closed; they are simply
    // dropped. A row that is costly to build should test `on` itself first, as OnEditToolBtnClick
    // does.
    if (!on) return EventManager::Post(UIEvent::MAIN_UI_REMOVE_ROW_BOTTOM, 1);
    EventManager::Post(UIEvent::MAIN_UI_REFRESH_ROW_BOTTOM, 1, Row(std::move(buttons)));
}

// ---- Library tabs

/// A tab of a library row: its label, whether it can be used, the folder or kind it lists, and who lists it.
struct LibraryTab {
    // The views are not owned. They point at string literals and static event keys, and Make's
    // callers copy them into strings before they reach a button.
    std::string_view label;
    ButtonState state;
    std::string_view parameter;
    std::string_view event;
};

/// The library rows go through the bar's second-row event, which shows them only while a category is open.
void ShowLibraryTabs(bool on, std::initializer_list<LibraryTab> tabs, bool withLock = false) {
    if (!on) return EventManager::Post(UIEvent::MAIN_UI_REMOVE_ROW_BOTTOM, 1);
    std::vector<ButtonParams> row;
    // These two tabs head each library row but are disabled.
    for (const char* label : {"搜索", "常用"}) {
        ButtonParams unused = Make(label, ExtendToggle, Disable, kNextRow);
        // Make falls back to the label when it is given no parameter, so the parameter has to be
        // cleared afterwards to leave the button without one.
        unused.eventParms.reset();
        row.push_back(std::move(unused));
    }
    for (const LibraryTab& tab : tabs) {
        row.push_back(Make(std::string(tab.label), ExtendToggle, tab.state, tab.event, std::string(tab.parameter)));
    }
    if (withLock) row.push_back(MenuLock());
    // This event takes the vector itself, not wrapped in a std::any as the row event wants it, so
    // Row is not used here.
    EventManager::Post(UIEvent::MAIN_UI_REFESH_BOTTOM_SECOND, true, row);
}

// ---- Preset tabs

/// The four tabs of a figure's category, each posting `event` with its label; "随机" differs from row to row.
void ShowPresetTabs(bool on, std::string_view event, ButtonType randomType, ButtonState randomState,
                    const ButtonViews* views = nullptr, bool withLock = false) {
    // The removal comes before the test because both ways need it: switching off ends here, and
    // switching on puts the new tabs into an emptied row.
    EventManager::Post(UIEvent::MAIN_UI_REMOVE_ROW_BOTTOM, 1);
    if (!on) return;
    // "随机" stands first. Its type and state come from the caller: a disabled button for actions
    // and gestures, a button that can be pressed for faces, and a toggle like its neighbours for
    // animations and materials.
    std::vector<ButtonParams> row{Make("随机", randomType, randomState, event)};
    for (const char* label : {"自带", "已购", "自制"}) row.push_back(Make(label, ExtendToggle, UnSelected, event));
    // The views go on before the lock is appended. The other way round, the loop would overwrite
    // the lock's own colours, and with null for callers that pass no views.
    for (ButtonParams& tab : row) tab.buttonViews = views;
    if (withLock) row.push_back(MenuLock());
    EventManager::Post(UIEvent::MAIN_UI_REFRESH_ROW_BOTTOM, 1, Row(std::move(row)));
}

// ---- Relations

struct RelationButton {
    // The label is shown and is what RelationsOf names; the parameter is what the page receives.
    // They can differ: the button "子父" posts "父子", so changing one does not change the other.
    std::string_view label;
    ButtonState state;
    std::string_view parameter;
    std::string_view event;
};

// In the order in which every relation row shows them.
constexpr RelationButton kRelations[] = {
    {"层级", UnSelected, "层级", BottomMenuRelationInfo::evtKey},
    {"子父", UnSelected, "父子", BottomMenuRelationInfo::evtKey},
    {"约束", UnSelected, "约束", BottomMenuRelationInfo::evtKey},
    {"路径", UnSelected, "路径", BMRelationPathInfo::evtKey},
    {"目标", UnSelected, "目标", BMRelationAimInfo::evtKey},
    {"吸附", UnSelected, "吸附", BMRelationAdsorbInfo::evtKey},
    {"接触", Disable, "接触", BottomMenuRelationInfo::evtKey},
    {"跟随", Disable, "跟随", BottomMenuRelationInfo::evtKey},
    {"地形", Disable, "地形", BottomMenuRelationInfo::evtKey},
    {"引用", Disable, "引用", BottomMenuRelationInfo::evtKey},
};

// The relations that a type offers, named by their labels in kRelations. Only membership counts,
// since the order shown comes from that table, and a label that is missing there is skipped
// without a message. The views point at literals, so they outlive the call.
std::vector<std::string_view> RelationsOf(ObjType type) {
    switch (type) {
        case ObjType::Actor: return {"层级", "子父", "约束", "路径", "目标", "接触", "跟随"};
        case ObjType::Prop: return {"层级", "子父", "约束", "路径", "目标", "吸附", "地形"};
        case ObjType::Light:
        case ObjType::Quad: return {"层级", "子父", "约束", "路径", "目标", "吸附"};
        case ObjType::Scene: return {"层级", "子父", "地形", "引用"};
        case ObjType::Group:
        case ObjType::Locator:
        case ObjType::Path: return {"层级", "子父", "约束", "路径", "吸附"};
        case ObjType::MultiSelect: return {"层级", "子父", "约束", "路径"};
        // Types without a case of their own, cameras among them, get no "层级" and no "子父".
        default: return {"约束", "路径", "目标", "吸附"};
    }
}

/// A camera's or a light's rows 1 and 2 hold its list and its own categories.
int ObjectRowOf(ObjType type) { return type == ObjType::Camera || type == ObjType::Light ? 3 : 1; }

/// The archive of the first selected object, or none.
Ref<ArchiveBase> FirstSelected() {
    // The component, the list and its first entry are each checked, since each of them can be
    // missing. The archive that is returned can be null too, so callers test the result before
    // they read its index.
    const Ref<ObjSelectCom> selection = World::Com<ObjSelectCom>();
    if (!selection || selection->selectTranList.empty() || !selection->selectTranList[0]) return nullptr;
    return selection->selectTranList[0]->archiveBase;
}

// Gives a toggle the begin state that matches a setting's current value.
ButtonState Switch(bool on) { return on ? Selected : UnSelected; }

// Without a light component the floor counts as hidden, so its toggle begins unselected.
bool ShadowFloorShown() {
    const Ref<LightCom> lights = World::Com<LightCom>();
    return lights && lights->IsShadowFloorShown();
}

}  // namespace

// ---- Content tabs

void BottomMenuInfo::OnAddActorBtnClick(bool on) {
    // The purchased and test tabs name folders, "ch" and "ch/test", while the self-made tab names
    // the kind "actor". The two sets of words are separate: for scenes both happen to be "scene".
    ShowLibraryTabs(on, {{"已购", UnSelected, "ch", kNextRow},
                         {"自制", UnSelected, "actor", BMDiyInfo::evtKey},
                         {"测试人偶", UnSelected, "ch/test", kNextRow}});
}

void BottomMenuInfo::OnAddPropBtnClick(bool on) {
    // The last argument appends the menu lock, which the other library rows do without.
    ShowLibraryTabs(on,
                    {{"已购", UnSelected, "pro", kNextRow},
                     {"自制", UnSelected, "prop", BMDiyInfo::evtKey},
                     {"测试道具", UnSelected, "pro/test", kNextRow}},
                    true);
}

void BottomMenuInfo::OnAddSceneBtnClick(bool on) {
    ShowLibraryTabs(on, {{"已购", UnSelected, "scene", kNextRow},
                         {"自制", UnSelected, "scene", BMDiyInfo::evtKey},
                         {"测试场景", UnSelected, "scene/test", kNextRow}});
}

void BottomMenuInfo::OnAddMeshBtnClick(bool on) {
    ShowLibraryTabs(on, {{"已购", UnSelected, "quad", kNextRow}, {"自制", UnSelected, "quad", BMDiyInfo::evtKey}});
}

void BottomMenuInfo::OnAddPreposingBtnClick(bool on) {
    ShowLibraryTabs(
        on, {{"已购", UnSelected, "preposing", kNextRow}, {"自制", UnSelected, "preposing", BMDiyInfo::evtKey}});
}

void BottomMenuInfo::OnGlobalColorBtnClick(bool on) {
    ShowLibraryTabs(on, {{"已购", UnSelected, "globalcolor", kNextRow},
                         {"自制", Disable, "scene", BMDiyInfo::evtKey},
                         {"测试场景", Disable, "bg/test", kNextRow}});
}

void BottomMenuInfo::OnActorActBtnClick(bool on) {
    // The last argument adds the menu lock, here alone among the preset rows.
    ShowPresetTabs(on, BMActorActionInfo::evtKey, SingleButton, Disable, nullptr, true);
}
void BottomMenuInfo::OnActorGestureBtnClick(bool on) {
    ShowPresetTabs(on, BMActorGestureInfo::subEvtKey, SingleButton, Disable);
}
void BottomMenuInfo::OnActorFaceBtnClick(bool on) { ShowPresetTabs(on, BMActorFaceInfo::evtKey, SingleButton, Enable); }
void BottomMenuInfo::OnActorAnimtionBtnClick(bool on) {
    // The colours given here apply to all four tabs, "随机" included.
    ShowPresetTabs(on, BMActorAnimInfo::evtKey, ExtendToggle, UnSelected, &ButtonDefines::mainUIToggleColor);
}
void BottomMenuInfo::OnActorMatBtnClick(bool on) {
    ShowPresetTabs(on, BottomMenuMaterialInfo::evtKey, ExtendToggle, UnSelected);
}

// ---- Object rows

void BottomMenuInfo::OnActorRelationBtnClick(ObjType type, bool on) {
    // For a light or a camera this gives row 3, so that rows 1 and 2 stay open; for an actor it
    // gives row 1.
    const int row = ObjectRowOf(type);
    // The row number is left in the relation page's shared index before anything is posted, and on
    // closing as well as on opening. The index therefore names the row of the latest click.
    BottomMenuRelationInfo::optIndex() = row;
    EventManager::Post(UIEvent::MAIN_UI_REMOVE_ROW_BOTTOM, row);
    if (!on) return;
    const std::vector<std::string_view> wanted = RelationsOf(type);
    std::vector<ButtonParams> buttons;
    // Walking the table rather than the wanted list keeps one order for all types. An actor, for
    // example, gets seven buttons, from "层级" to "目标" and then "接触" and "跟随", of which the last two
    // are disabled.
    for (const RelationButton& relation : kRelations) {
        if (std::ranges::find(wanted, relation.label) == wanted.end()) continue;
        buttons.push_back(Make(std::string(relation.label), ExtendToggle, relation.state, relation.event,
                               std::string(relation.parameter)));
    }
    EventManager::Post(UIEvent::MAIN_UI_REFRESH_ROW_BOTTOM, row, Row(std::move(buttons)));
}

void BottomMenuInfo::OnActorPositionBtnClick(ObjType type, bool on) {
    const int row = ObjectRowOf(type);
    // The position page has a shared row index of its own, set in the same way as that of the
    // relation page.
    BottomMenuPositionInfo::optIndex() = row;
    EventManager::Post(UIEvent::MAIN_UI_REMOVE_ROW_BOTTOM, row);
    if (!on) return;
    // One key serves six of the seven tabs, which the page tells apart by the label they post.
    // "对齐" goes to a page of its own.
    const std::string_view position = BottomMenuPositionInfo::evtKey;
    EventManager::Post(
        UIEvent::MAIN_UI_REFRESH_ROW_BOTTOM, row,
        Row({Make("位置", ExtendToggle, UnSelected, position), Make("显示", ExtendToggle, UnSelected, position),
             Make("对齐", ExtendToggle, UnSelected, BMPosAlignInfo::evtKey),
             Make("轴心", ExtendToggle, UnSelected, position), Make("磁力", ExtendToggle, UnSelected, position),
             Make("限制", ExtendToggle, Disable, position), Make("角度限制", ExtendToggle, Disable, position)}));
}

void BottomMenuInfo::OnQuadTextureBtnClick(bool on) {
    std::vector<ButtonParams> row;
    // OnQuadInfoBtnClick compares these labels as text. A label changed here must be changed there
    // too, or its click matches nothing and no request is queued.
    for (const char* label : {"加载", "水平翻转", "垂直翻转", "删除贴图", "重置"}) {
        row.push_back(Make(label, SingleButton, Enable, UIEvent::QUAD_INFO_EVENT.text));
    }
    ShowSecondRow(on, std::move(row));
}

void BottomMenuInfo::OnQuadInfoBtnClick(bool, const std::any& label) {
    // The pointer form of any_cast yields null for a parameter that is not a string, where the
    // reference form would throw.
    const auto* text = std::any_cast<std::string>(&label);
    // Labels that carry a prefix belong to other rows.
    if (!text || text->find('_') != std::string::npos) return;
    // With several objects selected, only the first one is changed.
    const Ref<ArchiveBase> quad = FirstSelected();
    if (!quad) return;
    // The index is read once, at the click, and the request carries it from there on. Nothing
    // below needs the object again.
    const int index = quad->index;

    pb::QuadOperation request;
    request.set_quadtype(pb::Individual);
    request.set_index(index);
    if (*text == "加载") {
        // The callback owns a copy of the request, so the picture goes to the object that was
        // selected at the click even if the selection changes while the gallery is open. It is
        // mutable because it fills in the operation and the path of that copy.
        platform::Device::Get().gallery->PickImage([request](const std::string& path) mutable {
            Log("Image path: {}", path);
            if (path.empty()) return;
            request.set_opertype(pb::QuadOperation::Edit);
            request.set_texpath(path);
            ProtocalTools::QueueProtocal(pb::Command::QuadOperation, request);
        });
        // Nothing is queued at this point: the edit request leaves from the callback, and only
        // when a path came back.
        return;
    }
    // These actions need nothing but the object's index and the operation, so one table serves
    // them all. "加载" is absent because it has to wait for a picture.
    static const std::pair<std::string_view, pb::QuadOperation::OperType> kActions[] = {
        {"重置", pb::QuadOperation::Reset},
        {"删除贴图", pb::QuadOperation::Delete},
        {"水平翻转", pb::QuadOperation::ReverseX},
        {"垂直翻转", pb::QuadOperation::ReverseY},
    };
    // A label that is not in the table falls through the loop, and no request is queued.
    for (const auto& [action, operType] : kActions) {
        if (action != *text) continue;
        request.set_opertype(operType);
        ProtocalTools::QueueProtocal(pb::Command::QuadOperation, request);
    }
}

// ---- Tool rows

void BottomMenuInfo::OnAssistBtnClick(bool on) {
    const std::string_view assist = BottomMenuAssistInfo::evtKey;
    // The tabs lead to several pages. "当前事件" and "分镜" share one key and differ only in the label
    // they post, whereas "背景" posts a bool, so its handler must not expect a string.
    ShowSecondRow(
        on,
        {Make("视图", ExtendToggle, UnSelected, assist), Make("遮罩门", ExtendToggle, UnSelected, assist),
         // The background of the default view, not of the current camera.
         Make("背景", ExtendToggle, UnSelected, BMCamFunctionBgInfo::evtKey, true),
         Make("3D注解", ExtendToggle, UnSelected, assist), Make("辅助控制", ExtendToggle, UnSelected, assist),
         Make("路径", ExtendToggle, UnSelected, BMPathInfo::evtKey), Make("定位器", ExtendToggle, UnSelected, assist),
         Make("风", ExtendToggle, UnSelected, BMAssistWindInfo::evtKey),
         Make("当前事件", ExtendToggle, UnSelected, BMAssistEventInfo::evtKey),
         Make("分镜", ExtendToggle, UnSelected, BMAssistEventInfo::evtKey), MenuLock()});
}

void BottomMenuInfo::OnSettingBtnClick(bool on) {
    // All tabs of this row share the settings page's key, so the posted label is all that tells
    // that page which one was clicked.
    std::vector<ButtonParams> tabs;
    for (const char* label :
         {"视图设置", "控制设置", "新建设置", "常规设置", "项目信息", "其它设置", "调试设置", "动画设置"}) {
        tabs.push_back(Make(label, ExtendToggle, UnSelected, BottomMenuSettingInfo::evtKey));
    }
    ShowSecondRow(on, std::move(tabs));
}

void BottomMenuInfo::OnExtraBtnClick(bool on) {
    // The empty string for "MMD" is passed on purpose: with the argument left out, Make would post
    // the label "MMD" as the parameter.
    const std::string_view extra = BottomMenuExtraInfo::evtKey;
    // The MMD page answers its own button, which opens it with an empty parameter.
    ShowSecondRow(on,
                  {Make("视图功能", ExtendToggle, UnSelected, extra), Make("文件导入", ExtendToggle, UnSelected, extra),
                   Make("AR功能", SingleButton, Enable, extra), Make("AI功能", SingleButton, Enable, extra),
                   Make("MMD", ExtendToggle, UnSelected, BMMMDInfo::evtKey, std::string())});
}

void BottomMenuInfo::OnEditToolBtnClick(bool on) {
    // Closing returns before the preferences and components are read, since they serve only to
    // build the row.
    if (!on) return EventManager::Post(UIEvent::MAIN_UI_REMOVE_ROW_BOTTOM, 1);
    // The toggles take their begin state from the values at the moment the row opens.
    const CreationPreferences& preferences = PreferenceSettingCom::Values();
    const Ref<QualityCom> quality = World::Com<QualityCom>();
    // With no quality component, SSAO is shown as off.
    const bool ssao = quality && quality->SSAO();

    const std::string_view maker = BottomMenuSceneMakerInfo::evtKey;
    // Each of these tools posts its label to the scene maker, whose OnBtnClick compares it as
    // text: "快速保存", "快速读取" and "临时存档" are handled there, and other labels are passed on to
    // OnCloudOrTool.
    const auto tool = [maker](const char* label, ButtonType type = ExtendToggle, ButtonState state = UnSelected) {
        return Make(label, type, state, maker);
    };
    // A tool that mirrors a setting: a toggle that begins selected when the setting is on. Null
    // views leave it without colours of its own.
    const auto setting = [&tool](const char* label, bool isOn, const ButtonViews* views) {
        ButtonParams button = tool(label, SingleToggle, Switch(isOn));
        button.buttonViews = views;
        return button;
    };
    // Built ahead of the row because its parameter is replaced: the button shows "AI模板" but posts
    // "SaveLocal", so the scene maker never receives the shown name.
    ButtonParams aiTemplate = setting("AI模板", preferences.noSaveRootLocalByPose, nullptr);
    aiTemplate.eventParms = std::string("SaveLocal");
    // The row mixes two receivers: "保存场景" posts to the actor action page's save key, while its
    // neighbours post to the scene maker.
    EventManager::Post(
        UIEvent::MAIN_UI_REFRESH_ROW_BOTTOM, 1,
        Row({tool("快速保存"), tool("快速读取"), tool("云存档"), tool("测试框", SingleButton),
             tool("重置曲线", SingleButton), tool("临时存档"),
             setting("只缩自身", preferences.isOnlyScaleSelf, &ButtonDefines::mainUIToggleColor), tool("插画存档"),
             tool("通道拽速"), tool("保存限制"), setting("SSAO", ssao, &ButtonDefines::mainUIToggleColor),
             tool("2D合图"), tool("纹理绘制"), std::move(aiTemplate),
             Make("保存场景", SingleButton, Enable, BMActorActionInfo::saveEvtKey),
             setting("阴影地板", ShadowFloorShown(), nullptr)}));
}

// ---- Commands

void BottomMenuInfo::OnEditPrefabBtnClick() {
    // This is a command and not a row, so there is no `on` to test and the bar is left as it is.
    // With nothing selected it does nothing.
    const Ref<ArchiveBase> selected = FirstSelected();
    if (!selected) return;
    pb::PrefabOperation request;
    request.set_index(selected->index);
    request.set_opertype(pb::PrefabOperation::BeginEdit);
    ProtocalTools::QueueProtocal(pb::Command::PrefabOperation, request);
}

void BottomMenuInfo::OnActorDiyEditBtnClick() {
    // The target comes from the entity registered as SelectedTarget, not from the selection list
    // that FirstSelected reads, because the search below needs an entity to start from.
    const Ref<GoEntity> selected = Ring::Get().GetGoEntity<SelectedTarget>();
    if (!selected) return;
    // The search goes up the hierarchy, so a selected part leads to the prefab it belongs to, and
    // inactive objects are included so that a hidden one is found as well. A selection outside any
    // such prefab ends the command.
    const Ref<ArchivePrefab> prefab = selected->GetComponentInParent<ArchivePrefab>(Inactive::Include);
    if (!prefab) return;
    pb::DiyActorOperation request;
    request.set_opertype(pb::DiyActorOperation::ReEdit);
    // The request names the prefab by its file path, unlike the prefab edit above, which names an
    // object in the scene by its index.
    request.set_operstr(prefab->filePath);
    ProtocalTools::QueueProtocal(pb::Command::DiyActorOperation, request);
}

}  // namespace KuvoLab
