/*
 * Builds the bottom menu's row of categories for an object type and routes a click on a category
 * to the method that opens it. `GetInfo` copies the type's row from a table built once, fills in
 * the click events and then adapts the row to the editing mode in force. A click comes back to
 * `OnBtnClick` with the button's label, which is looked up in `kRoutes`; the label text is thus
 * the only link between the two tables. Movement speeds, the last clicked type and a camera index
 * are kept per engine.
 */
#include "ui/pages/bottom_menu/bottom_menu_info.h"

#include "actor/editing/edit_mode_com.h"
#include "animation/appreciation/appreciation_mode_com.h"
#include "core/events/event_manager.h"
#include "core/world/ring.h"
#include "core/world/world.h"
#include "platform/base/engine_local.h"
#include "scene/actors/archive_actor.h"
#include "scene/prefabs/archive_prefab.h"
#include "scene/prefabs/prefab_com.h"
#include "ui/editor_keys.h"
#include "ui/pages/page_rows.h"
#include "ui/widgets/helpers/parameter_text.h"
#include "ui/widgets/style/button_defines.h"
#include "viewport/selection/selected_target.h"

namespace KuvoLab {

namespace {

ButtonParams Entry(std::string label, ButtonType type, ButtonState state) {
    return PageRows::Button(std::move(label), type, state);
}
// In these four helpers the first letter gives the button type, X for an extend toggle and S for a
// single button, and the second the state: U unselected, D disabled, E enabled.
ButtonParams XU(std::string label) {
    return Entry(std::move(label), ButtonType::ExtendToggle, ButtonState::UnSelected);
}
ButtonParams XD(std::string label) { return Entry(std::move(label), ButtonType::ExtendToggle, ButtonState::Disable); }
ButtonParams SU(std::string label) {
    return Entry(std::move(label), ButtonType::SingleButton, ButtonState::UnSelected);
}
ButtonParams SE(std::string label) { return Entry(std::move(label), ButtonType::SingleButton, ButtonState::Enable); }

// Disabled placeholders that hold positions in a row: the `Quad` row is 3 entries, 8 of these and
// 1 more, 12 in all.
std::vector<ButtonParams> Fillers(int count) { return std::vector<ButtonParams>(count, XD(".")); }

std::vector<ButtonParams> Join(std::vector<ButtonParams> head, const std::vector<ButtonParams>& tail) {
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

// Events are left out here, since `GetInfo` fills them in. A label that is renamed must be renamed
// in `kRoutes` too, and ". " with a space is a different label from ".".
std::map<ObjType, std::vector<ButtonParams>> MakeTable() {
    using enum ObjType;
    return {
        {None,
         {XU("添加模板"), XU("添加角色"), XU("添加道具"), XU("添加场景"), XU("添加面片"), XU("摄像机"), XU("灯光"),
          XU("全局着色"), XU("辅助工具"), XU("偏好设置"), XU("."), XU("额外功能")}},
        {Actor,
         {XU("动作"), XU("手势"), XU("表情"), XU("动画"), XU("材质"), XU("关系"), XU("位置"), XD(". "), XU(". "),
          SU("变形编辑"), XD("."), SE("自制编辑")}},
        {Prop,
         {XD("动作"), XD("."), XD("."), XU("动画"), XU("材质"), XU("关系"), XU("位置"), XD("."), XD("."), XD("."),
          XD("."), SE("自制编辑")}},
        {Scene, {XU("关系"), XU("位置"), SE("自制编辑")}},
        {Quad, Join(Join({XU("贴图"), XU("关系"), XU("位置")}, Fillers(8)), {SE("自制编辑")})},
        {Effect, Join({XD("调整"), XU("关系"), XU("位置")}, Fillers(9))},
        {Camera, {XD("功能"), XD("镜头"), XD("调色"), XD("特效"), XD("滤镜"), XU("关系"), XU("位置"), XU("动画")}},
        {Light, {XD("类型"), XD("照明"), XD("阴影"), XD("效果"), XD("关联"), XU("关系"), XU("位置")}},
        {Path, {XU("关系"), XU("位置")}},
        {Locator, {XU("关系"), XU("位置")}},
        {Group, {XU("关系"), XU("位置"), SE("自制编辑")}},
        {MultiSelect, {XU("关系"), XU("位置")}},
        {Wind, Fillers(2)},
    };
}

/// The body edit button is open only for a customisable actor that belongs to a self-made item.
ButtonState GetDiyEditBtnState() {
    const Ref<GoEntity> selected = Ring::Get().GetGoEntity<SelectedTarget>();
    if (!selected) return ButtonState::Disable;
    const Ref<ArchiveActor> actor = selected->GetComponent<ArchiveActor>();
    // An inactive parent counts too, so hiding the self-made item does not disable the button.
    if (!actor || !actor->GetComponentInParent<ArchivePrefab>(Inactive::Include)) return ButtonState::Disable;
    return EditModeCom::CanEditActorById(actor->id) ? ButtonState::UnSelected : ButtonState::Disable;
}

template <class Service>
Ref<Service> Find() {
    return World::Com<Service>();
}

}  // namespace

const std::map<ObjType, std::vector<ButtonParams>>& BottomMenuInfo::btnDataDic() {
    // Built once and shared by all calls, hence const; `GetInfo` makes its changes in a copy.
    static const std::map<ObjType, std::vector<ButtonParams>> table = MakeTable();
    return table;
}

BottomMenuInfo::BottomMenuInfo() {
    EventManager::AddEventListener(UIEvent::BOTTOM_ON_LIGHT_LIST_INFO_CHANGE, this, &BottomMenuInfo::RefreshLightPanel);
    EventManager::AddEventListener(UIEvent::QUAD_INFO_EVENT, this, &BottomMenuInfo::OnQuadInfoBtnClick);
}

// The modes are tested in a fixed order and the first that holds decides: actor editing, then
// prefab editing, then appreciation. A type missing from the table gives an empty row before any
// mode is looked at.
std::vector<ButtonParams> BottomMenuInfo::GetInfo(ObjType type) const {
    const auto found = btnDataDic().find(type);
    if (found == btnDataDic().end()) return {};
    std::vector<ButtonParams> row = found->second;
    for (ButtonParams& button : row) {
        button.newEvent = std::string(UIEvent::MAIN_UI_ON_BOTTOM_BUTTON_CLICK.text);
        button.eventParms = button.name;
        // This state depends on what is selected at the moment, so it is worked out on each call
        // and cannot come from the table.
        if (button.name == "变形编辑") button.beginState = GetDiyEditBtnState();
    }

    const Ref<EditModeCom> editMode = Find<EditModeCom>();
    // While an actor is edited, the row no longer depends on the type: the one prepared above is
    // dropped for these six parts.
    if (editMode && editMode->isEditActor) {
        std::vector<ButtonParams> parts;
        for (const char* label : {"身体", "脸部", "皮肤", "发型", "服装", "姿势"}) {
            ButtonParams part = Entry(label, ButtonType::GroupToggle, ButtonState::UnSelected);
            part.buttonViews = &ButtonDefines::mainUIToggleColor;
            part.newEvent = "MAIN_UI_BOTTOM_EVENT_EditModeInfo_RootBtnClick";
            part.eventParms = std::string(label);
            parts.push_back(std::move(part));
        }
        return parts;
    }
    const Ref<PrefabCom> prefabs = Find<PrefabCom>();
    if (prefabs && prefabs->isEditing) {
        for (ButtonParams& button : row) {
            if (button.name == "自制编辑") {
                button.name = "·";
                // The parameter was copied from the name above, so it has to change along with it;
                // otherwise the button would still carry a label that `kRoutes` knows.
                button.eventParms = std::string("·");
                button.beginState = ButtonState::Disable;
            }
            // Only the `None` row is masked by this list; in the rows of other types just "自制编辑"
            // is disabled.
            if (type == ObjType::None && std::ranges::find(editMaskBtns, button.name) != editMaskBtns.end()) {
                button.beginState = ButtonState::Disable;
            }
        }
        return row;
    }
    const Ref<AppreciationModeCom> appreciation = Find<AppreciationModeCom>();
    if (appreciation && appreciation->isAppreciationPreMode) row.clear();
    return row;
}

namespace {

/// One category that the router knows: the object types that offer it, and what it opens.
struct Route {
    // The first entry with a matching label ends the search, so a second entry with the same label
    // would never be reached.
    std::string_view label;
    bool (*offers)(ObjType type);
    // A plain function pointer, which lets the table be constexpr. The lambdas in it therefore
    // capture nothing and get the menu passed in.
    void (*open)(BottomMenuInfo& menu, ObjType type, bool on);
};

bool Always(ObjType) { return true; }
bool ActorOnly(ObjType type) { return type == ObjType::Actor; }
bool Animated(ObjType type) { return type == ObjType::Actor || type == ObjType::Prop; }

constexpr Route kRoutes[] = {
    {"添加模板", Always, [](BottomMenuInfo& menu, ObjType, bool on) { menu.OnAddPreposingBtnClick(on); }},
    {"添加角色", Always, [](BottomMenuInfo& menu, ObjType, bool on) { menu.OnAddActorBtnClick(on); }},
    {"添加道具", Always, [](BottomMenuInfo& menu, ObjType, bool on) { menu.OnAddPropBtnClick(on); }},
    {"添加场景", Always, [](BottomMenuInfo& menu, ObjType, bool on) { menu.OnAddSceneBtnClick(on); }},
    {"添加面片", Always, [](BottomMenuInfo& menu, ObjType, bool on) { menu.OnAddMeshBtnClick(on); }},
    {"全局着色", Always, [](BottomMenuInfo& menu, ObjType, bool on) { menu.OnGlobalColorBtnClick(on); }},
    {"动作", ActorOnly, [](BottomMenuInfo& menu, ObjType, bool on) { menu.OnActorActBtnClick(on); }},
    {"手势", Always, [](BottomMenuInfo& menu, ObjType, bool on) { menu.OnActorGestureBtnClick(on); }},
    {"表情", ActorOnly, [](BottomMenuInfo& menu, ObjType, bool on) { menu.OnActorFaceBtnClick(on); }},
    {"动画", Animated, [](BottomMenuInfo& menu, ObjType, bool on) { menu.OnActorAnimtionBtnClick(on); }},
    {"材质", Always, [](BottomMenuInfo& menu, ObjType, bool on) { menu.OnActorMatBtnClick(on); }},
    {"关系", Always, [](BottomMenuInfo& menu, ObjType type, bool on) { menu.OnActorRelationBtnClick(type, on); }},
    {"位置", Always, [](BottomMenuInfo& menu, ObjType type, bool on) { menu.OnActorPositionBtnClick(type, on); }},
    {"贴图", Always, [](BottomMenuInfo& menu, ObjType, bool on) { menu.OnQuadTextureBtnClick(on); }},
    {"辅助工具", Always, [](BottomMenuInfo& menu, ObjType, bool on) { menu.OnAssistBtnClick(on); }},
    {"偏好设置", Always, [](BottomMenuInfo& menu, ObjType, bool on) { menu.OnSettingBtnClick(on); }},
    {"额外功能", Always, [](BottomMenuInfo& menu, ObjType, bool on) { menu.OnExtraBtnClick(on); }},
    {".", Always, [](BottomMenuInfo& menu, ObjType, bool on) { menu.OnEditToolBtnClick(on); }},
    {"自制编辑", Always, [](BottomMenuInfo& menu, ObjType, bool) { menu.OnEditPrefabBtnClick(); }},
    {"变形编辑", ActorOnly, [](BottomMenuInfo& menu, ObjType, bool) { menu.OnActorDiyEditBtnClick(); }},
    {"灯光", Always,
     [](BottomMenuInfo& menu, ObjType, bool on) {
         // Posted for on and off alike: switching off needs nothing more, and switching on has the
         // old row removed before the panel is filled again.
         EventManager::Post(UIEvent::MAIN_UI_REMOVE_ROW_BOTTOM, 1);
         if (on) menu.RefreshLightPanel();
     }},
    {"摄像机", Always,
     [](BottomMenuInfo& menu, ObjType, bool on) {
         EventManager::Post(UIEvent::MAIN_UI_REMOVE_ROW_BOTTOM, 1);
         if (on) menu.OpenCameraPanel();
     }},
};

}  // namespace

// A matching label ends the search even if the type is refused: "动作" for a `Prop` stops at its
// entry, `ActorOnly` returns false and nothing opens. An unknown label changes nothing but the
// stored type.
void BottomMenuInfo::OnBtnClick(ObjType type, const std::any& label, bool on) {
    // Stored before the lookup, so that whatever a route opens already reads the new type.
    curSelectObjType() = type;
    const std::string text = StringParameter(label);
    for (const Route& route : kRoutes) {
        if (route.label != text) continue;
        if (route.offers(type)) route.open(*this, type, on);
        return;
    }
}

namespace {

/// What `BottomMenuInfo` keeps for the whole editor, one per engine: the next engine in the process starts from these
/// values.
struct BottomMenuInfoState {
    float channelMoveSpeed = 0.005f;
    float channelRotateSpeed = 0.2f;
    float channelOtherSpeed = 0.05f;
    ObjType curSelectObjType = ObjType::None;
    int camUIIndex = 0;
};

}  // namespace

// These accessors return references into the engine's own record, so a caller can assign through
// them, as `OnBtnClick` does with the type.
float& BottomMenuInfo::channelMoveSpeed() { return EngineLocal<BottomMenuInfoState>().channelMoveSpeed; }
float& BottomMenuInfo::channelRotateSpeed() { return EngineLocal<BottomMenuInfoState>().channelRotateSpeed; }
float& BottomMenuInfo::channelOtherSpeed() { return EngineLocal<BottomMenuInfoState>().channelOtherSpeed; }
ObjType& BottomMenuInfo::curSelectObjType() { return EngineLocal<BottomMenuInfoState>().curSelectObjType; }
int& BottomMenuInfo::camUIIndex() { return EngineLocal<BottomMenuInfoState>().camUIIndex; }

}  // namespace KuvoLab
