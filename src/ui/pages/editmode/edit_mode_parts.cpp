// The menu of one part of the character: its presets, its own presets, saving it and resetting it.

#include <algorithm>
#include <memory>

#include "actor/cloth/cloth_changing_com.h"
#include "actor/cloth/cloth_info.h"
#include "actor/editing/diy_body_height_plane.h"
#include "actor/editing/diy_cf.h"
#include "actor/editing/edit_mode_com.h"
#include "actor/face/face_changing_com.h"
#include "common/timers/global_time_com.h"
#include "core/world/world.h"
#include "platform/base/text.h"
#include "platform/device/folders.h"
#include "posing/drives/actor_driver_com.h"
#include "scene/actors/archive_actor.h"
#include "scene/archive/archive_com.h"
#include "scene/library/lab_assets_tools.h"
#include "ui/editor_keys.h"
#include "ui/pages/actor/actor_page_tools.h"
#include "ui/pages/editmode/edit_mode_info.h"
#include "ui/pages/page_rows.h"
#include "ui/widgets/composites/group_buttons.h"
#include "ui/widgets/composites/text_widgets.h"
#include "ui/widgets/style/button_defines.h"
#include "ui/widgets/style/kuvo_icon_utils.h"

namespace KuvoLab {

using namespace PageRows;
using Oper = pb::DiyActorOperation;
using enum ButtonType;
constexpr ButtonState Selected = ButtonState::Selected, UnSelected = ButtonState::UnSelected,
                      Disable = ButtonState::Disable, Enable = ButtonState::Enable;

namespace {

constexpr std::string_view kRefreshTimer = "Refresh_DIY_Menu";
constexpr std::string_view kOwnFolder = "DiyActorParamPrefab";

// The match is exact and case by case, so the Chinese names in the lists must equal the part names
// character for character.
bool Contains(const std::vector<std::string>& list, const std::string& item) {
    return std::ranges::find(list, item) != list.end();
}

// The enum's own name is also the first half of preset file names, and both preset lists filter on
// it. Renaming an enum value would therefore hide the presets already stored under the old name.
std::string MemberName(pb::DiyActorParamPrefabType type) { return pb::DiyActorParamPrefabType_Name(type); }

}  // namespace

// Builds the part's row, then posts a click on the first enabled item, so that item opens the same
// way as if the user had tapped it. Without a current actor nothing changes, and the previous
// part's state stays.
void EditModeInfo::AddLastMenu(const std::vector<std::string>& items, int row, const std::string& part) {
    const Ref<ArchiveActor> actor = CurActor();
    if (!actor) return;
    const Part type = DiyCf::GetPType(part);
    // Later handlers take the part's type from this copy, so it has to be loaded before any item
    // of the menu opens.
    dppData = World::Com<EditModeCom>()->GetCurData(type);
    // Has to be set before the click is posted below: OnLastMenuBtnClick opens its content in the
    // row after this one, and OnDiyBtnClick uses the one after that.
    lastMenuIndex = row;
    const auto& colours = DiyCf::GetColors(actor->GetActorType());
    std::vector<ButtonParams> buttons;
    std::string firstOpen;
    for (const std::string& item : items) {
        // An item that the part does not support stays visible but disabled. For "脸部表情", "变形"
        // stays enabled because the part is in canChange, while "贴图" is disabled because it is
        // also in maskTexture.
        const bool disabled = (item == "变形" && !Contains(canChange, part)) ||
                              (item == "颜色" && !colours.contains(part)) ||
                              (item == "贴图" && Contains(maskTexture, part));
        // OnLastMenuBtnClick splits this key at "_" and accepts exactly two pieces, as in "鼻子_变形".
        // A part or item name with an underscore of its own would make the click do nothing.
        const std::string key = part + "_" + item;
        buttons.push_back(Button(item, ExtendToggle,
                                 disabled          ? Disable
                                 : buttons.empty() ? Selected
                                                   : UnSelected,
                                 lastMenuBtnEvt, key));
        // Stays empty when every item is disabled, and then no click is posted.
        if (!disabled && firstOpen.empty()) firstOpen = key;
    }
    // Added after the loop, so a reset can't become the item that opens by itself. The type
    // travels as an int, which OnResetBtnClick casts back to Part.
    buttons.push_back(Button("重置", SingleButton, UnSelected, resetKey, static_cast<int>(type)));
    if (part == "身体")
        buttons.push_back(Button("重置全部", SingleButton, UnSelected, resetKey, static_cast<int>(Part::Default)));
    Refresh(row, std::move(buttons));
    if (!firstOpen.empty()) EventManager::Post(Clicks(lastMenuBtnEvt), true, std::any(firstOpen));
    EventManager::Post(UIEvent::SHOW_DIY_MIN_VIEW_PANEL, false, std::string());
}

// Clears what the previous item showed, then fills the row below the menu according to the item
// half of the key. The row and the square frame are dropped before any early return, so switching
// an item off also cleans up.
void EditModeInfo::OnLastMenuBtnClick(bool on, const std::any& parameter) {
    const int row = lastMenuIndex + 1;
    Remove(row);
    SetMaskActive(false);
    const std::string key = Text(parameter);
    // Switching off needs no more work than the clearing above, except for "变形": its panel is not
    // part of the row and has to be told to close.
    if (!on && key.find("变形") == std::string::npos) return;
    TappedFeedback(key);
    const std::vector<std::string> pieces = Split(key, "_");
    if (pieces.size() != 2) return;
    preType = pieces[0];
    const std::string& item = pieces[1];
    std::vector<ButtonParams> buttons;
    std::vector<Ref<BaseButtonCombine>> widgets;
    // Returns early because ShowPre refreshes the row itself, once the choices are known.
    if (item == "预设") {
        ShowPresets(row);
        return;
    }
    // The items whose row is made of composite widgets.
    static constexpr struct {
        // A new item made of composite widgets needs just an entry here; a label found neither
        // here nor in the branches below leaves the row empty.
        std::string_view label;
        void (EditModeInfo::*show)(std::vector<Ref<BaseButtonCombine>>& widgets);
    } kWidgetRows[] = {{"颜色", &EditModeInfo::ShowColorRow},
                       {"贴图", &EditModeInfo::ShowTextureRow},
                       {"身高", &EditModeInfo::ShowHeightRow},
                       {"保存", &EditModeInfo::ShowSaveDialog}};
    if (item == "变形") {
        // Passes `on` through, so the same line opens the panel on a tap and closes it when the
        // item is switched off.
        EventManager::Post(UIEvent::SHOW_DIY_MIN_VIEW_PANEL, on, preType);
    } else if (item == "自制") {
        ShowSelfPresets(buttons);
    } else if (const auto* widgetRow = FindRoute(kWidgetRows, item)) {
        (this->*widgetRow->show)(widgets);
    }
    if (!buttons.empty()) Refresh(row, std::move(buttons));
    if (!widgets.empty()) Refresh(row, std::move(widgets));
}

// ---- Presets

void EditModeInfo::ShowPresets(int row) {
    // Picks the source of the choices from the category and the part: the cloth component, the
    // face component or the actor's drives. The source also decides the event key of the buttons,
    // and so how a tap is applied.
    const Ref<ArchiveActor> actor = CurActor();
    if (!actor || !dppData) return;
    const Part type = dppData->ptype();
    // True for a single garment or hair piece, false for a whole set. "服装外套" under "服装" is a
    // piece, while "服装套装" falls through to ShowDrivePresets.
    const bool piece = (mainType == "服装" && preType != "服装套装") || (mainType == "发型" && preType != "发型套装");
    // Makes the callback that receives the choices. Row, type and key are captured by copy, so it
    // doesn't depend on this call's locals; the key views a static constant and stays valid.
    const auto show = [this, row, type](std::string_view key) {
        return [this, row, type, key](std::vector<DiyPreData> choices) { ShowPre(choices, row, type, key); };
    };
    if (piece) {
        // These three belong to the clothing category but are listed by the face component, so
        // their buttons carry the face key and not the cloth one.
        if (preType == "服装内衣" || preType == "服装内裤" || preType == "服装袜子") {
            World::Com<FaceChangingCom>()->GetCentent(*actor, preType, show(preFaceKey));
        } else {
            World::Com<ClothChangingCom>()->GetCentent(*actor, preType, show(preClothKey));
        }
        return;
    }
    if (mainType == "脸部" && preType != "脸部表情") {
        World::Com<FaceChangingCom>()->GetCentent(*actor, preType, show(preFaceKey));
        return;
    }
    // What is left are the whole sets, the expression and the parts of other categories. The
    // expression is looked up under its own type, whatever type dppData holds.
    ShowDrivePresets(preType == "脸部表情" ? Part::FaceExpression : type, row);
}

void EditModeInfo::OnFaceBtnClick(bool on, const std::any& type) {
    Remove(2);
    if (!on) return;
    ShowDrivePresets(static_cast<Part>(Number(type)), 2);
}

void EditModeInfo::ShowDrivePresets(Part type, int row) {
    Remove(row);
    const Ref<ArchiveActor> actor = CurActor();
    if (!actor) return;
    // ShowPre decides by this name whether to offer the "none" button, so it must be set before
    // that call.
    preType = std::string(DiyCf::GetPName(type));
    const std::string member = MemberName(type);
    std::vector<DiyPreData> choices;
    for (const DriveInfo& drive : World::Com<ActorDriverCom>()->GetAllDriveById("drive_" + actor->id, "", false)) {
        if (drive.type != "prefab") continue;
        // A preset's file name is the type name, the separator and a rest. Names that don't split
        // into exactly two pieces, or that start with another type, are left out. The full file
        // name is kept as the id, since SetPrefab is sent with it.
        const std::vector<std::string> pieces = Split(drive.fileName, EditModeCom::splitChat);
        if (pieces.size() == 2 && pieces[0] == member) choices.push_back({drive.displayName, drive.fileName});
    }
    ShowPre(choices, row, type, preKey);
}

// Common end of all the preset lists: an optional "none" tile, then one tile per choice, with what
// the actor wears marked as selected. Icons that aren't cached yet arrive later and are patched
// into their tiles.
void EditModeInfo::ShowPre(const std::vector<DiyPreData>& choices, int row, Part type, std::string_view key) {
    std::vector<ButtonParams> buttons;
    // The parts in maskNonePar get no empty choice. For the others the id is the literal "none",
    // which the face and cloth handlers test for and turn into a removal.
    if (!Contains(maskNonePar, preType)) {
        ButtonParams none =
            Button("  ", ExtendToggle, UnSelected, key, std::string("none"), &ButtonDefines::mainUIHugeButton2);
        const Bytes& icon = KuvoIconUtils::NoneIcon();
        none.imageBytes.assign(icon.begin(), icon.end());
        none.imageAutoSize = true;
        buttons.push_back(std::move(none));
    }
    std::vector<std::string> worn;
    if (dppData) {
        // Read again because the actor may have changed since the menu was opened; the selection
        // marks would otherwise show the older values.
        dppData = World::Com<EditModeCom>()->GetCurData(dppData->ptype());
        for (const auto& entry : dppData->facials()) worn.push_back(entry.value());
        for (const auto& entry : dppData->cloths()) worn.push_back(entry.value());
    }
    for (const DiyPreData& choice : choices) {
        // One string with three uses: the cache key, the tile's refresh id and, with ".png" added,
        // the name of the requested icon. Cache lookup and late refresh work only while these
        // agree.
        const std::string iconPath = "icon/ch/ch_cp02/vriod/" + DiyCf::GerPreIconPath(type, choice.name);
        ButtonParams button = Button(choice.name, ExtendToggle, Contains(worn, choice.id) ? Selected : UnSelected, key,
                                     choice.id, &ButtonDefines::mainUIHugeButton2);
        button.refreshID = iconPath;
        if (const auto cached = iconDic.find(iconPath); cached != iconDic.end()) {
            button.imageBytes = cached->second;
        } else {
            LabAssetsTools::GetIcon(iconPath + ".png", [this, row, iconPath](const std::string&, const Bytes& png) {
                // An empty answer isn't cached, so the icon is requested again the next time the
                // list is shown.
                if (png.empty()) return;
                std::string& bytes = iconDic[iconPath];
                bytes.assign(png.begin(), png.end());
                // Carries nothing but the image; the row and the refresh id in the event tell
                // which tile it is for.
                ButtonParams image;
                image.imageBytes = bytes;
                EventManager::Post(UIEvent::MAIN_UI_REFRESH_BUTTON_BOTTOM_BY_ID, row, iconPath, image);
            });
        }
        buttons.push_back(std::move(button));
    }
    if (!buttons.empty()) Refresh(row, std::move(buttons));
}

void EditModeInfo::OnPreBtnClick(bool on, const std::any& id) {
    if (on) SendMsg(Oper::SetPrefab, Text(id), true);
}

void EditModeInfo::OnPreFaceBtnClick(bool on, const std::any& id) {
    // Clearing needs the part's type from dppData, so without loaded values the tap is ignored,
    // even for a real choice.
    const Ref<ArchiveActor> actor = CurActor();
    if (!on || !actor || !dppData) return;
    const std::string choice = Text(id);
    if (choice == "none") {
        World::Com<FaceChangingCom>()->ClearFace(actor->index, dppData->ptype());
    } else {
        World::Com<FaceChangingCom>()->ChangeFace(actor->index, choice);
    }
}

void EditModeInfo::OnPreClothBtnClick(bool on, const std::any& id) {
    const Ref<ArchiveActor> actor = CurActor();
    if (!on || !actor) return;
    // Removal goes by the display name in preType, so unlike the face handler this one doesn't
    // need dppData.
    const std::string choice = Text(id);
    if (choice == "none") {
        World::Com<ClothChangingCom>()->RemoveClothByType(actor->index, preType);
    } else {
        World::Com<ClothChangingCom>()->ChangeCloth(actor->index, choice);
    }
}

// ---- Own presets

void EditModeInfo::ShowSelfPresets(std::vector<ButtonParams>& buttons) {
    if (!dppData) return;
    const std::string member = MemberName(dppData->ptype());
    const auto files = World::Com<ArchiveCom>()->GetLocalDiyFilesWithImage(pb::SaveKuvoPose::DiyActorParamPrefab);
    for (const auto& [name, thumbnail] : files) {
        const std::vector<std::string> pieces = Split(name, EditModeCom::splitChat);
        // Own presets of every part come in one list, so those of other parts are skipped here.
        // The tile shows the second piece, but its parameter is the full name, from which
        // OnDiyOperBtnClick builds the path.
        if (pieces.size() != 2 || pieces[0] != member) continue;
        ButtonParams button =
            Button(pieces[1], ExtendToggle, UnSelected, diyKey, name, &ButtonDefines::mainUIHugeButton2);
        button.imageBytes = thumbnail;
        // The name proposed on saving is a long time stamp: it ends in an ellipsis inside its tile.
        button.shortensLabel = true;
        buttons.push_back(std::move(button));
    }
}

void EditModeInfo::OnDiyBtnClick(bool on, const std::any& name) {
    // The part's menu is at lastMenuIndex and the own presets are one row below, so the load and
    // delete buttons go two below: with the menu in row 2 they open in row 4.
    const int row = lastMenuIndex + 2;
    if (!on) {
        // With the path empty, OnDiyOperBtnClick ignores further taps.
        diyPath.clear();
        Remove(row);
        return;
    }
    diyPath = Text(name);
    Refresh(row, std::vector<ButtonParams>{Labelled("加载", SingleButton, Enable, diyOperKey),
                                           Labelled("删除", SingleButton, Enable, diyOperKey)});
}

void EditModeInfo::OnDiyOperBtnClick(bool, const std::any& parameter) {
    if (diyPath.empty()) return;
    const std::string label = Text(parameter);
    const std::string file = DataFolder().string() + "/self/" + std::string(kOwnFolder) + "/" + diyPath + ".bytes";
    if (label == "加载") {
        SendMsg(Oper::SetSelfPrefab, file, true);
    } else if (label == "删除") {
        pb::SaveKuvoPose request;
        request.set_opertarget(pb::SaveKuvoPose::DiyActorParamPrefab);
        request.set_opertype(pb::SaveKuvoPose::Delete);
        request.set_path(file);
        Queue(pb::Command::SaveKuvoPose, request);
        // Cleared once the request holds the path, so a second tap can't queue another delete of
        // the same file.
        diyPath.clear();
        // The delete is only queued at this point, so the list is rebuilt later, by posting a
        // click on the own-presets item. preType is read when the timer fires, not when it is set.
        GlobalTimeCom::RunOnce(std::string(kRefreshTimer), 50, [this] {
            EventManager::Post(Clicks(lastMenuBtnEvt), true, std::any(preType + "_自制"));
        });
    }
}

// ---- Saving a part

void EditModeInfo::ShowSaveDialog(std::vector<Ref<BaseButtonCombine>>& widgets) {
    // Set before the input is created, so confirming without typing saves under the time stamp.
    savename = TimeStamp();
    widgets.push_back(InputArea::Create(savename, std::string(inputKey), std::string("保存自制名称输入")));
    const std::vector<ButtonParams> answers{
        Button("取消", SingleButton, Enable, saveKey, std::string("取消保存自制")),
        Button("保存自制", SingleButton, Enable, saveKey, std::string("确定保存自制"))};
    widgets.push_back(ManyButton::Create(answers, 0));
    // Has to come after the clearing at the start of OnLastMenuBtnClick, which switches the frame
    // off for every item.
    SetMaskActive(true);
}

// Shared by several inputs, told apart by the label each was created with. Both save dialogs write
// to the one savename.
void EditModeInfo::OnInputValueChange(const std::string& text, const std::any& parameter) {
    const std::string field = Text(parameter);
    if (field == "保存自制名称输入" || field == "保存编辑名称输入") {
        savename = text;
    } else if (field == "贴图强度") {
        const Ref<ArchiveActor> actor = CurActor();
        // Text that isn't a number, such as a half-typed entry, leaves the intensity as it was. A
        // number outside the range is clamped: 1.7 becomes 1 and -0.3 becomes 0.
        const std::optional<float> typed = platform::TryParse<float>(text);
        if (!typed) return;
        const float value = std::clamp(*typed, 0.0f, 1.0f);
        if (!actor || !dppData) return;
        actor->SetIntensity(dppData->ptype(), value);
        SendMsg(Oper::SetIntensity, "", true, {1, 1, 1, 1}, value);
        // While the uniform colour is on, it is sent again after the new intensity.
        if (isUniformColor) SendMsg(Oper::UniformColor, "", true);
    }
}

void EditModeInfo::OnSaveBtnClick(bool, const std::any& parameter) {
    const std::string label = Text(parameter);
    if (label == "退出确定保存") {
        // Checked before the picture is taken, because the name becomes part of the picture's file
        // name. A refusal returns with the frame still showing, so another name can be entered.
        if (!IsSavableName(savename)) {
            Feedback(savename.empty() ? "保存的名称不能为空" : "名称不能含有“/”“\\”“..”");
            return;
        }
        // The picture is taken while the square frame shows; the camera gets its own mask back before the user's
        // scene returns.
        const std::string name = savename;
        // The save is sent from the callback, after the picture. The name is captured by copy,
        // since savename can change before then.
        SaveThumbnail(ArchiveCom::ItemFile(pb::SaveKuvoPose::Actor, name).string(), [this, name] {
            SetMaskActive(false);
            SendMsg(Oper::SaveEdit, name, true);
            EventManager::Post(UIEvent::SHOW_DIY_MIN_VIEW_PANEL, false, std::string());
            RefreshMenusWhenEditing(false);
        });
        return;
    }
    if (label == "确定保存自制" || label == "取消保存自制") {
        if (label == "确定保存自制" && dppData) SavePrefab(false, dppData->ptype());
        Remove(lastMenuIndex + 1);
    }
    // Reached by both answers of the own-preset dialog and by any label not handled above; for the
    // latter, hiding the frame is all that happens.
    SetMaskActive(false);
}

void EditModeInfo::SavePrefab(bool isOfficial, Part type) {
    if (savename.empty()) {
        Feedback("保存的名称不能为空");
        return;
    }
    if (!IsSavableName(savename)) {
        Feedback("名称不能含有“/”“\\”“..”");
        return;
    }
    // Takes the values as they are now, not as they were when the menu opened. The flag and the
    // name must be set after this read, which would overwrite them, and before SendMsg, which
    // sends dppData along.
    dppData = World::Com<EditModeCom>()->GetCurData(type);
    dppData->set_isofficial(isOfficial);
    dppData->set_pname(savename);
    SendMsg(Oper::SavePrefab, "", true);
}

// ---- Reset

void EditModeInfo::OnResetBtnClick(bool, const std::any& type) {
    // Puts the actor's default values back for the type the button carries; "重置全部" carries
    // Part::Default. An actor without defaults keeps its values, but the steps below still run.
    const Ref<ArchiveActor> actor = CurActor();
    if (actor) {
        if (const pb::DiyActorParamPrefab* defaults = actor->defaultDpp()) {
            World::Com<EditModeCom>()->ReadActorDpp(*actor, *defaults, static_cast<Part>(Number(type)));
        }
    }
    const Ref<EditModeCom> edit = World::Com<EditModeCom>();
    // Runs for every type, not just the body, and only when the height plane exists.
    if (edit && edit->heightPlane) edit->heightPlane->ResetHeightByBlendsha();
    EventManager::Post(EventKey<>{"DiyMixView_refreshCenterKey"});
}

}  // namespace KuvoLab
