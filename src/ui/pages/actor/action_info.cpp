// The pose page: library packages, groups and poses tried on and used, multi-figure packages, and one's own poses.

#include <memory>

#include "actor/asset/package_records.h"
#include "common/timers/global_time_com.h"
#include "core/events/model_event.h"
#include "core/world/ring.h"
#include "core/world/world.h"
#include "platform/device/folders.h"
#include "scene/actors/archive_actor.h"
#include "scene/archive/archive_com.h"
#include "scene/assets/assets_com.h"
#include "scene/library/lab_assets_tools.h"
#include "ui/coordinator/kuvo_lab_manager.h"
#include "ui/editor_keys.h"
#include "ui/pages/actor/actor_page_tools.h"
#include "ui/pages/actor/actor_pages.h"
#include "ui/pages/actor/figure_name.h"
#include "ui/pages/page_rows.h"
#include "ui/widgets/style/button_defines.h"

namespace KuvoLab {

using namespace PageRows;
using enum ButtonType;
constexpr ButtonState UnSelected = ButtonState::UnSelected, Disable = ButtonState::Disable;
using Preview = pb::SetIsPreviewPose;

namespace {

constexpr std::string_view kSelfTimer = "OnDIYRootBtnClick";

}  // namespace

BMActorActionInfo::BMActorActionInfo() {
    using Page = BMActorActionInfo;
    // Each button made below carries one of these keys and a parameter, and that key decides which
    // handler gets the click. A pose button, for example, has `byoActItemEvtKey` and the pose's
    // name, so `OnByoActItemBtnClick` receives that name.
    ListenToClicks<Page>(this, {{evtKey, &Page::OnRootBtnClick},
                                {byoPackageEvtKey, &Page::OnByoPackageBtnClick},
                                {saveEvtKey, &Page::OnSaveBtnClick},
                                {saveEvtKey1, &Page::OnSaveBtnClick1},
                                {byoGropEvtKey, &Page::OnByoGropBtnClick},
                                {byoActItemEvtKey, &Page::OnByoActItemBtnClick},
                                {byoSubMenuEvtKey, &Page::OnByoSubMenuBtnClick},
                                {byoSubMenuMultiActEvtKey, &Page::OnMultiActorBtnClick},
                                {byoSubMenuMultiActSelEvtKey, &Page::OnMultiActorSelectedBtnClick},
                                {diyEvtKey, &Page::OnDiyBtnClick}});
    EventManager::AddEventListener(Texts(diyinputEvtKey), this, &BMActorActionInfo::OnValueChange);
}

// `OperTarget_Name` gives the enum value's declared name, so target `Pose` and name "wave" make
// "self/Pose/wave.bytes" under the data folder. Renaming the enum value would therefore move the
// folder.
std::string BMActorActionInfo::ItemPath(pb::SaveKuvoPose::OperTarget target, const std::string& name) {
    return DataFolder().string() + "/self/" + pb::SaveKuvoPose::OperTarget_Name(target) + "/" + name + ".bytes";
}

// ---- Tabs and packages

void BMActorActionInfo::OnRootBtnClick(bool on, const std::any& parameter) {
    // Runs before the check of `on`, so switching a tab off also takes away the rows that belong
    // to it.
    Remove(2);
    if (!on) return;
    actName = Text(parameter);
    // Forgets the package of the previous tab; the handlers below test `poseLib` before they use
    // it.
    poseLib = nullptr;
    SetIsPreviewPose(Preview::StartPreview, false);
    if (actName == "自带" || actName == "已购") {
        OpenLibraryShelf(actName == "已购", true, "pose/ch");
    } else if (actName == "自制") {
        Refresh(2, SelfMadeButtons(pb::SaveKuvoPose::Pose, diyEvtKey, &ButtonDefines::mainUIHugeButton));
    }
}

void BMActorActionInfo::OnByoPackageBtnClick(bool on, const std::any& id) {
    if (!library.OpenPackage(on)) return;
    // Set before the fetch, because the callback looks the package up by it, and the icon paths
    // and play requests use it later.
    poseId = Text(id);
    library.Fetch("pose/ch/movable/" + poseId, [this](const std::string& file, const std::string& packageId) {
        const Ref<AssetsCom> assets = World::Com<AssetsCom>();
        // The file has to be registered first: only then is the package looked up by its id. If
        // none is found, the callback returns false and no groups are added.
        assets->AddPose(packageId, file);
        poseLib = assets->GetPoseInfoByID(poseId);
        if (!poseLib) return false;
        for (const ClipInfo& clip : poseLib->poses) library.groups.Add(clip.type, clip.icon);
        if (poseLib->isMutiActor) assets->ClearMutilActorByDic(poseId);
        return true;
    });
}

void BMActorActionInfo::OnByoGropBtnClick(bool on, const std::any& group) {
    if (!library.OpenGroup(on)) return;
    poseName.clear();
    // Names and captions of the group shown before must not remain, since `poseCards` is filled
    // again only with the poses of this group.
    poseCards.clear();
    library.ShowGroup(Text(group), [this](const std::string& pose, int number) -> std::optional<ItemButton> {
        // The caption is kept for the feedback line on a single line, "动作 3", while the button
        // below breaks the same text after the word.
        poseCards[pose] = "动作 " + std::to_string(number);
        return ItemButton{Button("动作\n" + std::to_string(number), GroupToggle, UnSelected, byoActItemEvtKey, pose,
                                 &ButtonDefines::mainUIHugeButton),
                          "icon/pose/ch/movable/" + poseId + "/" + pose + ".png"};
    });
}

void BMActorActionInfo::OnByoActItemBtnClick(bool on, const std::any& name) {
    if (!on) return;
    Remove(baseRow + 3);
    poseName = Text(name);
    const auto card = poseCards.find(poseName);
    // A pose without a stored caption is announced by its plain name.
    TappedFeedback(card != poseCards.end() ? card->second : poseName);
    // A multi-figure pose first needs a role, so its role buttons take the place of the use row
    // and nothing is played yet. Labels count from 1 but the parameter from 0: "角色2" carries 1.
    if (poseLib && poseLib->isMutiActor) {
        std::vector<ButtonParams> roles;
        for (size_t i = 0; i < poseLib->actors.size(); ++i) {
            roles.push_back(Button("角色" + std::to_string(i + 1), GroupToggle, UnSelected, byoSubMenuMultiActEvtKey,
                                   static_cast<int>(i)));
        }
        Refresh(baseRow + 3, std::move(roles));
        libsIndex = 0;
        return;
    }
    ShowUseRow();
    // While previewing, the tap itself plays the pose; in another mode it only shows the use row.
    if (isPreview == Preview::StartPreview) UseLibraryPose();
}

// Copy and delete are shown for library poses too, but disabled, whereas the overwrite button
// exists only on the own tab. The two toggles start from the stored flags, so a choice survives
// when the row is rebuilt for another pose.
void BMActorActionInfo::ShowUseRow() {
    const ButtonState ownOnly = OwnTab() ? UnSelected : Disable;
    std::vector<ButtonParams> row = UseRowStart(byoSubMenuEvtKey);
    row.push_back(Labelled("禁用相机", SingleToggle, OnOff(forbidCamera), byoSubMenuEvtKey));
    row.push_back(Labelled("重置力学", SingleToggle, OnOff(resetRudude), byoSubMenuEvtKey));
    for (const char* label : {"复制", "删除"}) row.push_back(Labelled(label, SingleButton, ownOnly, byoSubMenuEvtKey));
    if (OwnTab()) row.push_back(Labelled("保存覆盖", SingleButton, UnSelected, byoSubMenuEvtKey));
    Refresh(baseRow + 3, std::move(row));
}

// ---- Playing

pb::PlayPose BMActorActionInfo::ChosenPose(pb::PlayPose::PoseType type) const {
    pb::PlayPose request;
    request.set_pose(poseName);
    request.set_id(poseId);
    request.set_type(type);
    request.set_forbidcamera(forbidCamera);
    request.set_resetrudude(resetRudude);
    return request;
}

void BMActorActionInfo::PlayPose() {
    pb::PlayPose request = ChosenPose(pb::PlayPose::Body);
    // An id without a known path sends an empty path rather than stopping the request.
    request.set_path(World::Com<AssetsCom>()->GetPosePathByID(poseId).value_or(""));
    request.set_ismulti(false);
    Queue(pb::Command::PlayPose, request);
}

void BMActorActionInfo::PlayMutilPoseByAllActor() {
    Queue(pb::Command::PlayPose, ChosenPose(pb::PlayPose::AllMultiActor));
}

// Calls `send` once the props of the chosen pose have been answered for, or at once when the pose
// has none. Only the first clip with this name that lists props counts.
void BMActorActionInfo::CheckClipPropIsRead(std::function<void()> send) {
    const ClipInfo* carrying = nullptr;
    if (poseLib) {
        for (const ClipInfo& clip : poseLib->poses) {
            if (clip.stateName == poseName && !clip.propIds.empty()) {
                carrying = &clip;
                break;
            }
        }
    }
    if (!carrying) {
        send();
        return;
    }
    // The counter is shared because the answers can come after this method has returned. It starts
    // at the full number, so an answer that arrives during the loop cannot bring it to 0 early.
    const auto left = std::make_shared<size_t>(carrying->propIds.size());
    for (const std::string& id : carrying->propIds) {
        const std::string path = LabAssetsTools::GetRelativePathById(id, "", true);
        const auto answered = [left, send, path](const std::string&, const std::string&, const std::string&) {
            Log("加载道具完成{}", path);
            if (--*left == 0) send();
        };
        // A prop without a path still has to be counted, or `send` would never run. With two
        // props, one of them without a path, the count falls from 2 to 1 here and to 0 when the
        // other is answered.
        if (path.empty()) {
            answered({}, {}, {});
            continue;
        }
        LabAssetsTools::AddLabAssets(path, answered);
    }
}

void BMActorActionInfo::LoadSelfPose() const {
    pb::LoadKuvoPose request;
    request.set_opertarget(pb::LoadKuvoPose::Pose);
    request.set_path(diyPosePath);
    Queue(pb::Command::LoadKuvoPose, request);
}

// Own poses are loaded from their file and library poses played from their package. A multi-figure
// package is passed over, since it cannot be played before a role or all roles are chosen.
void BMActorActionInfo::ShowChosenPose() {
    if (OwnTab()) {
        if (!diyPosePath.empty()) LoadSelfPose();
    } else if (poseLib && !poseLib->isMutiActor) {
        UseLibraryPose();
    }
}

void BMActorActionInfo::OnByoSubMenuBtnClick(bool on, const std::any& parameter) {
    const std::string label = Text(parameter);
    TappedFeedback(label);
    // The buttons made by `UseRowStart` are offered first; a true result means that the click has
    // been dealt with.
    if (OnUseRowClick(on, label)) return;
    if (label == "禁用相机") {
        forbidCamera = on;
    } else if (label == "重置力学") {
        // The toggles only store the flag; it takes effect when `ChosenPose` copies it into the
        // next request.
        resetRudude = on;
    } else if (const auto edit = OwnItemEdit(label); edit && OwnTab()) {
        QueueOwnItemEdit(*edit, pb::SaveKuvoPose::Pose, diyPosePath);
        // Opens the own tab again after the edit has been queued, as if it had been clicked, so
        // that its buttons are built anew.
        GlobalTimeCom::RunOnce(std::string(kSelfTimer), 50,
                               [this] { OnRootBtnClick(true, std::any(std::string("自制"))); });
    }
}

// ---- Multi-figure packages

void BMActorActionInfo::OnMultiActorBtnClick(bool on, const std::any& role) {
    Remove(baseRow + 4);
    if (!on) return;
    libsIndex = Number(role);
    // The roles' buttons count from 1.
    TappedFeedback("角色" + std::to_string(libsIndex + 1));
    scenePlayers.clear();
    scenePlayerIds.clear();
    std::vector<ButtonParams> row;
    for (const Ref<ArchiveActor>& actor : Ring::Get().Collect<ArchiveActor>()) {
        // Leaves out figures that are missing, have no transform data or are inactive, so only
        // active ones can be given the role.
        if (!actor || !actor->tranInfo || !actor->tranInfo->active()) continue;
        // Both lists grow together: the same position in each belongs to the same figure.
        scenePlayers.push_back(actor->index);
        scenePlayerIds.push_back(actor->id);
        ButtonParams button =
            Button(FigureName(*actor), SingleButton, UnSelected, byoSubMenuMultiActSelEvtKey, actor->index);
        // A library name with its number is longer than a cell's line.
        button.shortensLabel = true;
        row.push_back(std::move(button));
    }
    // This button carries its label as text, while the figures' buttons carry an `int`; the
    // handler tells them apart by that type.
    row.push_back(Labelled("全部角色", SingleButton, UnSelected, byoSubMenuMultiActSelEvtKey));
    Refresh(baseRow + 4, std::move(row));
}

void BMActorActionInfo::OnMultiActorSelectedBtnClick(bool on, const std::any& parameter) {
    if (!on) return;
    // The pointer form of `any_cast` gives null instead of throwing when the parameter is not an
    // `int`, so the label of the button for all roles falls through to the code below.
    if (const auto* index = std::any_cast<int>(&parameter)) {
        const Ref<ArchiveActor> actor = Ring::Get().Find<ArchiveActor>(*index);
        TappedFeedback(actor ? FigureName(*actor) : std::to_string(*index));
        pb::PlayPose request = ChosenPose(pb::PlayPose::Body);
        request.set_path(World::Com<AssetsCom>()->GetPosePathByID(poseId).value_or(""));
        request.set_ismulti(true);
        // The role goes into `libsindex` and the scene figure that plays it into `actors`: "角色2"
        // tapped for figure 5 sends 1 and 5.
        request.set_libsindex(libsIndex);
        request.add_actors(*index);
        Queue(pb::Command::PlayPose, request);
        return;
    }
    const std::string label = Text(parameter);
    TappedFeedback(label);
    if (label != "全部角色" || !poseLib) return;
    // A role without a figure of its own gets one made from the loaded packages, so each role's figure is loaded
    // before the package is played.
    const auto left = std::make_shared<size_t>(poseLib->actors.size() + 1);
    // One answer is expected for each role and one for the package, hence the extra 1 above. With
    // two roles the count starts at 3, and whichever answer comes last queues the pose.
    const auto answered = [this, left] {
        if (--*left == 0) PlayMutilPoseByAllActor();
    };
    for (const std::string& actor : poseLib->actors) {
        LoadFigure(actor, [answered](const std::string& path) {
            Log("加载人偶完成{}", path);
            answered();
        });
    }
    const std::string package = LabAssetsTools::GetRelativePathById(poseId, "", true);
    if (package.empty()) return;
    LabAssetsTools::AddLabAssets(package, [answered](const std::string&, const std::string& file, const std::string&) {
        Log("加载动作完成{}", file);
        answered();
    });
}

// ---- Own poses

void BMActorActionInfo::OnDiyBtnClick(bool on, const std::any& name) {
    if (!on) return;
    const std::string pose = Text(name);
    TappedFeedback(pose);
    // The button carries only the name, so the file's path is rebuilt from it here.
    ChooseOwnPose(ItemPath(pb::SaveKuvoPose::Pose, pose));
}

}  // namespace KuvoLab
