// The character edit mode's categories, its exit dialog, its square frame and its pose preview.

#include "ui/pages/editmode/edit_mode_info.h"

#include "actor/asset/package_records.h"
#include "actor/body/body_rebinding.h"
#include "actor/editing/diy_cf.h"
#include "actor/editing/edit_mode_com.h"
#include "common/timers/global_time_com.h"
#include "common/utils/rig_maintenance.h"
#include "core/world/world.h"
#include "platform/humanoid/animator.h"
#include "scene/actors/archive_actor.h"
#include "scene/assets/assets_com.h"
#include "scene/library/lab_assets_tools.h"
#include "ui/editor_keys.h"
#include "ui/pages/actor/actor_page_tools.h"
#include "ui/pages/page_rows.h"
#include "ui/widgets/composites/group_buttons.h"
#include "ui/widgets/composites/text_widgets.h"
#include "ui/widgets/style/button_defines.h"

namespace KuvoLab {

using namespace PageRows;
using Oper = pb::DiyActorOperation;
using enum ButtonType;
constexpr ButtonState Selected = ButtonState::Selected, UnSelected = ButtonState::UnSelected,
                      Disable = ButtonState::Disable, Enable = ButtonState::Enable;

namespace {

// The delayed removal of the save dialog's row runs under this name, which lets SetMaskActive
// cancel it when the dialog is shown again.
constexpr std::string_view kMaskTimer = "CloseHollowOutMask";

// Entering and leaving the stage wait under this same name, and the wait ends itself by it.
constexpr std::string_view kStageTimer = "EditModeInfo_WatchStage";
/// How long the stage may take to open or close, in timer runs: five minutes, for bodies that must be downloaded.
constexpr int kStageRuns = 6000;

void TopFeedback(const std::string& label) { Feedback("点击顶部关系菜单：" + label); }

// Makes one extending toggle per label, in the given order. When asked, the first starts selected,
// recognised by the list still being empty; this only sets its look, and opening what belongs to
// it takes a click.
std::vector<ButtonParams> Toggles(const std::vector<std::pair<std::string, std::any>>& labels, std::string_view key,
                                  bool firstSelected) {
    std::vector<ButtonParams> buttons;
    for (const auto& [label, parameter] : labels) {
        buttons.push_back(
            Button(label, ExtendToggle, buttons.empty() && firstSelected ? Selected : UnSelected, key, parameter));
    }
    return buttons;
}

/// What a category opens below the categories: its row of parts, and the part that opens with it (none for an empty
/// key).
struct CategoryRow {
    // Empty when the category fills row 1 itself, at once as the body does or later as the poses
    // do; OnRootBtnClick then adds no row.
    std::vector<ButtonParams> buttons;
    // A view, not a copy, so it has to refer to text that outlives the row, such as the page's key
    // constants.
    std::string_view followKey;
    // Must be what the buttons under the same key carry: an int for the face presets, a string for
    // skin, hair and clothes.
    std::any followParameter;
};

/// The parts of the hair or of the outfit, the whole set chosen first, and the button that resets them.
CategoryRow WardrobeRow(bool hair) {
    using enum pb::DiyActorParamPrefabType;
    std::vector<std::pair<std::string, std::any>> pieces;
    const std::vector<const char*> names =
        hair ? std::vector<const char*>{"套装", "前面", "后面", "整体", "辫子", "侧面", "呆毛", "其它", "基础"}
             : std::vector<const char*>{"套装", "上装", "下装", "一体", "吊饰", "手饰",
                                        "内衣", "内裤", "袜子", "鞋子", "外套"};
    for (const char* name : names) pieces.emplace_back(name, std::string(name));
    const std::string_view key = hair ? EditModeInfo::hairKey : EditModeInfo::clothKey;
    // The whole set is both drawn as selected and named as the click to follow, so the look of the
    // row agrees with what is opened below it.
    CategoryRow opened{Toggles(pieces, key, true), key, std::string("套装")};
    // Reset shares the row but has its own key, and it is a single button, so it does not open a
    // menu. Its number tells hair and outfit apart.
    opened.buttons.push_back(Button("重置", SingleButton, UnSelected, EditModeInfo::resetKey,
                                    static_cast<int>(hair ? HairstyleSets : OutfitSets)));
    EditModeInfo::UpdateBox(hair ? pb::UpdateBoxShow::Face : pb::UpdateBoxShow::SceneObject);
    return opened;
}

}  // namespace

// ---- The face areas

DiyFaceInfo::DiyFaceInfo(EditModeInfo& page) : editModeInfo(page) {
    EventManager::AddEventListener(Clicks(evtKey), this, &DiyFaceInfo::OnRootBtnClick);
    EventManager::AddEventListener(Clicks(featureKey), this, &DiyFaceInfo::OnFeatureBtnClick);
}

// The face category's own row is row 1. The face shape has features to choose from, so they take
// row 2 and their menu goes to row 3; make-up and expression have none, and their menu goes
// straight into row 2.
void DiyFaceInfo::OnRootBtnClick(bool on, const std::any& parameter) {
    // Removed before the check, so switching an area off closes what it opened.
    Remove(2);
    if (!on) return;
    const std::string label = Text(parameter);
    TappedFeedback(label);
    if (label == "脸型") {
        std::vector<ButtonParams> row;
        for (const char* feature : {"瞳孔", "眼球高光", "巩膜", "眉毛", "眼皮", "眼线", "睫毛", "鼻子", "嘴巴",
                                    "嘴巴内部", "嘴唇", "脸颊", "皮肤"}) {
            row.push_back(Labelled(feature, ExtendToggle, UnSelected, featureKey));
        }
        Refresh(2, std::move(row));
    } else if (label == "脸妆" || label == "脸部表情") {
        editModeInfo.AddLastMenu({"预设", "变形", "颜色", "贴图", "自制", "保存"}, 2, label);
    }
}

void DiyFaceInfo::OnFeatureBtnClick(bool on, const std::any& parameter) {
    Remove(3);
    if (!on) return;
    const std::string label = Text(parameter);
    // Plain "皮肤" is also the name of a main category, so the face's skin goes on as "脸部皮肤", the
    // name that OnSkinBtnClick and ShowColorRow use too.
    editModeInfo.AddLastMenu({"预设", "变形", "颜色", "贴图", "自制", "保存"}, 3, label == "皮肤" ? "脸部皮肤" : label);
}

// ---- The page

EditModeInfo::EditModeInfo() {
    // Buttons and handlers meet only through these keys: a row made with a key is answered by the
    // handler registered here for it.
    EventManager::AddEventListener(Clicks(evtKey), this, &EditModeInfo::OnRootBtnClick);
    EventManager::AddEventListener(Clicks(topKey), this, &EditModeInfo::OnTopBtnClick);
    EventManager::AddEventListener(Clicks(lastMenuBtnEvt), this, &EditModeInfo::OnLastMenuBtnClick);
    EventManager::AddEventListener(Clicks(faceKey), this, &EditModeInfo::OnFaceBtnClick);
    EventManager::AddEventListener(Clicks(skinKey), this, &EditModeInfo::OnSkinBtnClick);
    EventManager::AddEventListener(Clicks(hairKey), this, &EditModeInfo::OnHairBtnClick);
    EventManager::AddEventListener(Clicks(clothKey), this, &EditModeInfo::OnClothBtnClick);
    EventManager::AddEventListener(Clicks(preKey), this, &EditModeInfo::OnPreBtnClick);
    EventManager::AddEventListener(Clicks(preFaceKey), this, &EditModeInfo::OnPreFaceBtnClick);
    EventManager::AddEventListener(Clicks(preClothKey), this, &EditModeInfo::OnPreClothBtnClick);
    EventManager::AddEventListener(Clicks(colorKey), this, &EditModeInfo::OnColorBtnClick);
    EventManager::AddEventListener(Clicks(texureKey), this, &EditModeInfo::OnTexureBtnClick);
    EventManager::AddEventListener(Clicks(heightKey), this, &EditModeInfo::OnHeightBtnClick);
    EventManager::AddEventListener(Clicks(diyKey), this, &EditModeInfo::OnDiyBtnClick);
    EventManager::AddEventListener(Clicks(diyOperKey), this, &EditModeInfo::OnDiyOperBtnClick);
    EventManager::AddEventListener(Clicks(saveKey), this, &EditModeInfo::OnSaveBtnClick);
    EventManager::AddEventListener(Clicks(resetKey), this, &EditModeInfo::OnResetBtnClick);
    // Text fields report through Texts, not Clicks. The save name, the height and the texture
    // intensity share this one key and are told apart by their parameter.
    EventManager::AddEventListener(Texts(inputKey), this, &EditModeInfo::OnInputValueChange);
    EventManager::AddEventListener(Clicks(actionKey), this, &EditModeInfo::OnActionBtnClick);
    EventManager::AddEventListener(Clicks(actionKey1), this, &EditModeInfo::OnAction1BtnClick);
}

// Gives none both without the edit component and while no body is loaded. Callers ask again at
// each click instead of keeping the result, as the body can come and go between clicks.
Ref<ArchiveActor> EditModeInfo::CurActor() {
    const Ref<EditModeCom> edit = World::Com<EditModeCom>();
    return edit ? edit->curActor : Ref<ArchiveActor>();
}

// A single dot names the current folder, so it is refused in addition to whatever IsSafeFileName
// refuses.
bool EditModeInfo::IsSavableName(std::string_view name) { return name != "." && IsSafeFileName(name); }

// Polls until the stage has reached the wanted state and then rebuilds the top and bottom menus
// once. If that never happens within kStageRuns runs, the timer runs out and the menus stay as
// they are.
void EditModeInfo::RefreshMenusWhenEditing(bool editing) {
    World::Com<GlobalTimeCom>()->AddTimer(
        std::string(kStageTimer), GlobalTimeCom::TimerMinInterval_ms, kStageRuns, [editing](int) {
            const Ref<EditModeCom> edit = World::Com<EditModeCom>();
            // Entering waits for the body too, whose menus read it.
            const bool ready = editing ? edit->isEditActor && edit->curActor : !edit->isEditActor;
            if (!ready) return;
            // Ends the polling first; otherwise each remaining run would find the stage ready and
            // rebuild the menus again.
            World::Com<GlobalTimeCom>()->RemoveTimerByKey(std::string(kStageTimer));
            EventManager::Post(UIEvent::MAIN_UI_REMOVE_ROW_TOP, 1);
            EventManager::Post(UIEvent::MAIN_UI_UPDATE_TOP_SHOW);
            EventManager::Post(UIEvent::MAIN_UI_UPDATE_BOTTOM_SHOW);
        });
}

// Fills the text, flag, colour and number whatever the type is, so one message form serves every
// operation; an overlay change, for example, uses only the flag.
void EditModeInfo::SendMsg(Oper::OperType type, const std::string& text, bool flag, platform::Color colour,
                           float number) {
    Oper operation;
    operation.set_opertype(type);
    operation.set_operstr(text);
    operation.set_operbool(flag);
    *operation.mutable_opercolor() = ProtocalTools::Color32ToColor256(colour);
    operation.set_operfloat(number);
    // The part and its prefab go along only when a part has been chosen. Cancelling, for one, may
    // be sent before that.
    if (dppData) {
        operation.set_ptype(dppData->ptype());
        *operation.add_prefabs() = *dppData;
    }
    Queue(pb::Command::DiyActorOperation, operation);
}

// Asks for the box by the actor's index, so without a body no request is sent.
void EditModeInfo::UpdateBox(pb::UpdateBoxShow::ShowType type) {
    const Ref<ArchiveActor> actor = CurActor();
    if (!actor) return;
    pb::UpdateBoxShow request;
    request.set_stype(type);
    request.set_index(actor->index);
    Queue(pb::Command::UpdateBoxShow, request);
}

// The save dialog's square frame. Showing it stores in `mask` what hiding needs to restore, so the
// two must alternate.
void EditModeInfo::SetMaskActive(bool show) {
    // Many paths hide the mask just in case, such as each category click. Returning here keeps
    // them from restoring twice and from starting a timer that would remove top row 2.
    if (show == isShowMask) return;
    isShowMask = show;
    if (show) {
        // An earlier hide would close this dialog's row.
        World::Com<GlobalTimeCom>()->RemoveTimerByKey(std::string(kMaskTimer));
        PutSquareMask(mask);
        return;
    }
    // The restore comes at once, while the camera that lent its mask is still the current one: the exit dialog
    // brings the user's scene back within a few frames, and a later restore would land on that scene's camera.
    if (mask) mask->isOn = false;
    RestoreMask(mask);
    // Only the removal of the dialog's row waits; it runs under a name so that showing the dialog
    // again can call it off.
    GlobalTimeCom::RunOnce(std::string(kMaskTimer), 200,
                           [] { EventManager::Post(UIEvent::MAIN_UI_REMOVE_ROW_TOP, 2); });
}

// ---- The top menu and the exit dialog

void EditModeInfo::OnTopBtnClick(bool on, const std::any& parameter) {
    // Exit opens row 1 with save and cancel; save opens the naming dialog in row 2, whose answers
    // go to OnSaveBtnClick through saveKey. The order of the checks matters, as cancel and exit
    // must work without an actor and save must not.
    const std::string label = Text(parameter);
    TopFeedback(label);
    const Ref<EditModeCom> edit = World::Com<EditModeCom>();
    // Leaving without saving needs no actor: a body that never loaded must not keep the user on the stage.
    if (label == "取消编辑") {
        SendMsg(Oper::CancelEdit, "", true);
        EventManager::Post(UIEvent::SHOW_DIY_MIN_VIEW_PANEL, false, std::string());
        SetMaskActive(false);
        // Leaving takes time, so the menus are rebuilt only once the stage reports that editing
        // has ended.
        RefreshMenusWhenEditing(false);
        return;
    }
    if (label == "退出编辑") {
        if (on) {
            std::vector<ButtonParams> row{Labelled("保存编辑", SingleButton, UnSelected, topKey)};
            // Without a body there is nothing to save, but there must still be a way out.
            if (!edit || !edit->curActor) row.front().beginState = Disable;
            row.push_back(Labelled("取消编辑", SingleButton, UnSelected, topKey));
            EventManager::Post(UIEvent::MAIN_UI_ADD_ROW_TOP, 1, std::any(std::move(row)));
        } else {
            EventManager::Post(UIEvent::MAIN_UI_REMOVE_ROW_TOP, 1);
        }
        // Reached on opening and on closing the exit row, so a save dialog left open goes away in
        // both cases.
        SetMaskActive(false);
        return;
    }
    if (!edit || !edit->curActor) return;
    if (label != "保存编辑") return;
    std::vector<Ref<BaseButtonCombine>> widgets;
    // A character edited again keeps the name it already has, and no name field is shown. A new
    // one starts with a time stamp, which the user can change in the field.
    if (edit->isReEdit) {
        savename = edit->reeditNodeName;
    } else {
        savename = TimeStamp();
        widgets.push_back(InputArea::Create(savename, std::string(inputKey), std::string("保存编辑名称输入")));
    }
    const std::vector<ButtonParams> answers{Button("确定", SingleButton, Enable, saveKey, std::string("退出确定保存")),
                                            Button("取消", SingleButton, Enable, saveKey, std::string("退出取消保存"))};
    widgets.push_back(ManyButton::Create(answers, 0));
    SetMaskActive(true);
    EventManager::Post(UIEvent::MAIN_UI_REFRESH_ROW_TOP, 2, std::any(std::move(widgets)));
}

// ---- The categories

void EditModeInfo::OnRootBtnClick(bool on, const std::any& parameter) {
    // Opens or closes a main category. Whatever the last one had open is removed first, even when
    // no actor is there to open anything new.
    const std::string label = Text(parameter);
    TappedFeedback(label);
    Remove(1);
    SetMaskActive(false);
    const Ref<ArchiveActor> actor = CurActor();
    if (!actor) return;
    const Ref<EditModeCom> edit = World::Com<EditModeCom>();
    if (!on) {
        edit->SetBodyHeightActive(false);
        if (label == "姿势") {
            // The preview left the body in some pose. It is put into the T-pose, with the hips
            // kept where they are, before the bones are rebound, since rebinding reads the pose of
            // that moment.
            if (const Ref<Animator> animator = actor->GetComponentInChildren<Animator>(Inactive::Include)) {
                KuvoUtils::ForceToTPose(*animator, /*resetHipsPosition=*/false);
            }
            BonesTools::RebindBonesVRoid(*actor);
        }
        return;
    }
    mainType = label;
    // Uniform colour is a choice within one category, so a new category starts without it.
    isUniformColor = false;
    using Page = EditModeInfo;
    using enum pb::DiyActorParamPrefabType;
    // Each category: what it opens below the row, after setting up what it needs itself.
    static constexpr struct {
        std::string_view label;
        // The entries capture nothing and so convert to plain function pointers, which lets the
        // table be a constant; the page comes in as an argument instead.
        CategoryRow (*open)(Page& page);
    } kCategories[] = {
        {"身体",
         [](Page& page) {
             // AddLastMenu builds the row itself, hence the empty result.
             page.AddLastMenu({"预设", "变形", "颜色", "贴图", "身高", "自制", "保存"}, 1, "身体");
             UpdateBox(pb::UpdateBoxShow::SceneObject);
             return CategoryRow{};
         }},
        {"脸部",
         [](Page&) {
             // This row mixes two owners: the presets and the reset are answered by this page,
             // while shape, make-up and expression go to DiyFaceInfo under its own key, with
             // string parameters.
             const std::string_view faceArea = DiyFaceInfo::evtKey;
             CategoryRow opened{{Button("脸部预设", ExtendToggle, Selected, faceKey, static_cast<int>(FaceSets)),
                                 Button("眼睛预设", ExtendToggle, UnSelected, faceKey, static_cast<int>(FaceEyeSets)),
                                 Button("脸型", ExtendToggle, UnSelected, faceArea, std::string("脸型")),
                                 Button("脸妆", ExtendToggle, UnSelected, faceArea, std::string("脸妆")),
                                 Button("表情", ExtendToggle, UnSelected, faceArea, std::string("脸部表情")),
                                 Button("重置脸部", SingleButton, UnSelected, resetKey, static_cast<int>(FaceSets))},
                                faceKey,
                                static_cast<int>(FaceSets)};
             UpdateBox(pb::UpdateBoxShow::Face);
             return opened;
         }},
        {"皮肤",
         [](Page&) {
             // No box is requested here, because the click that follows reaches OnSkinBtnClick,
             // which asks for the body's or the face's.
             return CategoryRow{
                 Toggles({{"身体颜色", std::string("身体")}, {"脸部颜色", std::string("脸部")}}, skinKey, true),
                 skinKey, std::string("身体")};
         }},
        {"发型", [](Page&) { return WardrobeRow(true); }},
        {"服装", [](Page&) { return WardrobeRow(false); }},
        {"姿势",
         [](Page& page) {
             UpdateBox(pb::UpdateBoxShow::SceneObject);
             // Row 1 is filled by ShowPoseGroups from this callback, after AddPose has registered
             // the package, as the groups are read from there.
             LabAssetsTools::AddLabAssets(
                 std::string(kPosePackage),
                 [&page = page](const std::string&, const std::string& file, const std::string& id) {
                     // Looked up again because editing may have ended before the package was
                     // ready.
                     const Ref<ArchiveActor> current = CurActor();
                     if (!current) return;
                     BonesTools::RebindBonesVRoid(*current);
                     World::Com<AssetsCom>()->AddPose(id, file);
                     page.ShowPoseGroups();
                 });
             return CategoryRow{};
         }},
    };
    CategoryRow opened;
    // A label without an entry leaves the row empty, so nothing is added and no click is posted.
    if (const auto* category = FindRoute(kCategories, label)) opened = category->open(*this);
    if (!opened.buttons.empty()) {
        Add(1, std::move(opened.buttons));
        // Posted after the row is added, since the handler opens row 2 beneath it. It takes the
        // same path as a tap, so the first part opens by the same code as any other.
        if (!opened.followKey.empty()) EventManager::Post(Clicks(opened.followKey), true, opened.followParameter);
    }
    EventManager::Post(UIEvent::SHOW_DIY_MIN_VIEW_PANEL, false, std::string());
    // The body's height belongs to the body category alone, so every other category switches it
    // off here.
    edit->SetBodyHeightActive(label == "身体");
}

void EditModeInfo::OnSkinBtnClick(bool on, const std::any& parameter) {
    Remove(2);
    if (!on) return;
    // Anything other than the body counts as the face's skin.
    const std::string part = Text(parameter) == "身体" ? "身体" : "脸部皮肤";
    if (part == "身体") {
        lastMenuIndex = 2;
        UpdateBox(pb::UpdateBoxShow::SceneObject);
    } else {
        UpdateBox(pb::UpdateBoxShow::Face);
    }
    const Ref<EditModeCom> edit = World::Com<EditModeCom>();
    // Set before the menu call below, because the colour row takes its part type from dppData and
    // stays empty without it.
    dppData = edit->GetCurData(DiyCf::GetPType(part));
    // Goes straight to the colours, without showing the presets and other entries first: the name
    // is part, underscore, entry, as in "身体_颜色".
    OnLastMenuBtnClick(true, part + "_颜色");
}

void EditModeInfo::OnHairBtnClick(bool on, const std::any& label) {
    Remove(2);
    // The part's name is category plus piece, as in "发型" and "前面" giving "发型前面". Hair has no "变形"
    // entry, unlike clothes.
    if (on) AddLastMenu({"预设", "颜色", "贴图", "自制", "保存"}, 2, mainType + Text(label));
}

void EditModeInfo::OnClothBtnClick(bool on, const std::any& label) {
    Remove(2);
    // For shoes this gives "服装鞋子", the exact spelling that ShowColorRow compares preType with.
    if (on) AddLastMenu({"预设", "变形", "颜色", "贴图", "自制", "保存"}, 2, mainType + Text(label));
}

// ---- The pose preview

void EditModeInfo::ShowPoseGroups() {
    // Cleared first, as the poses are loaded each time the category opens and the groups would
    // otherwise pile up.
    poseGroups.Clear();
    const Ref<AssetsCom> assets = World::Com<AssetsCom>();
    const Shared<PoseInfos> library = assets->GetPoseInfoByID(poseId);
    if (!library) throw Error("The preview poses {} hold no table of contents", poseId);
    for (const ClipInfo& pose : library->poses) poseGroups.Add(pose.type, pose.icon);
    if (library->isMutiActor) assets->ClearMutilActorByDic(poseId);
    Refresh(1, poseGroups.Buttons(actionKey, GroupLabel));
}

// Shows the poses of one group once their icons have arrived.
void EditModeInfo::OnActionBtnClick(bool on, const std::any& parameter) {
    Remove(2);
    // Counted up on switching off too, so icons still under way for the closed group are dropped
    // when they arrive.
    ++poseRequest_;
    if (!on) return;
    poseName.clear();
    const std::vector<std::string>* poses = poseGroups.Find(Text(parameter));
    if (!poses) return;
    std::vector<ButtonParams> buttons;
    std::vector<std::string> icons;
    // The number is only for the label, so the first pose reads "动作" and 1; the click carries the
    // icon's name.
    int number = 1;
    for (const std::string& icon : *poses) {
        buttons.push_back(Button("动作\n" + std::to_string(number++), GroupToggle, UnSelected, actionKey1, icon,
                                 &ButtonDefines::mainUIHugeButton));
        // One path per button in the same order, so that each icon can be matched to its button.
        icons.push_back("icon/pose/ch/movable/" + poseId + "/" + icon + ".png");
    }
    // Every answer of this click is waited for; a later click has a row of its own coming.
    WithIcons(std::move(buttons), icons, [this, request = poseRequest_](std::vector<ButtonParams> ready) {
        if (request == poseRequest_) Refresh(2, std::move(ready));
    });
}

void EditModeInfo::OnAction1BtnClick(bool on, const std::any& parameter) {
    if (!on) return;
    const Ref<ArchiveActor> actor = CurActor();
    if (!actor) return;
    // The icon's name doubles as the pose's name, so it goes out unchanged as the pose to play.
    poseName = Text(parameter);
    pb::PlayPose request;
    request.set_pose(poseName);
    // Without a known path the request still goes out, with an empty one and the package id.
    request.set_path(World::Com<AssetsCom>()->GetPosePathByID(poseId).value_or(""));
    request.set_id(poseId);
    request.set_ismulti(false);
    request.add_actors(actor->index);
    request.set_type(pb::PlayPose::Body);
    request.set_forbidcamera(false);
    Queue(pb::Command::PlayPose, request);
}

}  // namespace KuvoLab
