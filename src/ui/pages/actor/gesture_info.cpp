// The hand gesture page: library hand poses tried on and used, both-hands poses put on a chosen hand, and one's own.

#include <ranges>

#include "actor/asset/package_records.h"
#include "common/timers/global_time_com.h"
#include "core/events/model_event.h"
#include "core/world/world.h"
#include "scene/assets/assets_com.h"
#include "scene/library/lab_assets_tools.h"
#include "ui/editor_keys.h"
#include "ui/pages/actor/actor_page_tools.h"
#include "ui/pages/actor/actor_pages.h"
#include "ui/pages/page_rows.h"
#include "ui/widgets/style/button_defines.h"
#include "viewport/bones/opt_model_ik_com.h"

namespace KuvoLab {

using namespace PageRows;
using enum ButtonType;
constexpr ButtonState Selected = ButtonState::Selected, UnSelected = ButtonState::UnSelected,
                      Disable = ButtonState::Disable;
using Preview = pb::SetIsPreviewPose;

namespace {

constexpr std::string_view kSelfTimer = "OnSubBtnClick";

/// The hands that a both-hands pose may be put on, as their buttons name them.
constexpr std::pair<pb::PlayPose::PoseType, const char*> kHandLabels[] = {
    {pb::PlayPose::RightHand, "右手"},   {pb::PlayPose::LeftHand, "左手"},   {pb::PlayPose::BothHands, "双手"},
    {pb::PlayPose::RightPalm, "右手掌"}, {pb::PlayPose::LeftPalm, "左手掌"},
};

}  // namespace

// The byoSubMenuEvtKey handler serves both the use row of a one-hand shape and the row of a
// both-hands shape, and tells their buttons apart by label.
BMActorGestureInfo::BMActorGestureInfo() {
    using Page = BMActorGestureInfo;
    ListenToClicks<Page>(this, {{subEvtKey, &Page::OnSubBtnClick},
                                {byoPackageEvtKey, &Page::OnByoPackageBtnClick},
                                {byoGropEvtKey, &Page::OnByoGropBtnClick},
                                {byoActItemEvtKey, &Page::OnByoActItemBtnClick},
                                {byoSubMenuEvtKey, &Page::OnByoSubMenuBtnClick},
                                {byoMixedBtnEvtKey, &Page::OnByoMixedHandMenuBtnClick},
                                {diyEvtKey, &Page::OnDiyBtnClick}});
}

// Without a loaded package this is false, so callers need no null test of their own before asking.
bool BMActorGestureInfo::IsBothHands() const { return poseLib && poseLib->poseType == PoseType::BothHands; }

// The chosen bones are read from the end of the list, and the first that belongs to an arm
// decides. LeftHand, Head, RightArm gives the right hand; LeftHand, Head skips the head and gives
// the left.
bool BMActorGestureInfo::IsLeftHandNow() const {
    // A person posing an arm means its hand; with no arm or hand chosen, the hand that the package is made for.
    const Ref<OptModelIkCom> handles = World::Com<OptModelIkCom>();
    if (!handles) return isLeftHand;
    for (const Shared<BonePoint>& point : handles->curSelectBones | std::views::reverse) {
        if (!point) continue;
        // FK points and the others are named by different enums, so both are turned into text to
        // pass one test.
        const std::string name = point->optType == OptType::FK ? EnumName(point->fkPath) : EnumName(point->ikType);
        // The side alone is not enough: a name such as LeftLeg starts with a side but is no part
        // of an arm, and the search goes on past it.
        const bool ofAnArm = Contains(name, "Hand") || Contains(name, "Arm") || Contains(name, "Shoulder");
        if (ofAnArm && name.starts_with("Left")) return true;
        if (ofAnArm && name.starts_with("Right")) return false;
    }
    return isLeftHand;
}

// Goes by isLeftHand alone and not by the chosen bones, so an own pose is filed under the side
// whose list is open, whatever is being posed.
pb::SaveKuvoPose::OperTarget BMActorGestureInfo::SelfTarget() const {
    return isLeftHand ? pb::SaveKuvoPose::LeftHand : pb::SaveKuvoPose::RightHand;
}

// ---- Tabs and packages

void BMActorGestureInfo::OnSubBtnClick(bool on, const std::any& parameter) {
    const std::string label = Text(parameter);
    // The side buttons of row 2 share subEvtKey with the tabs, so this method serves two rows and
    // must know which one was tapped.
    const bool ownSide = label == "自制右手" || label == "自制左手";
    if (ownSide) {
        // A side clears only the list in row 3. Clearing row 2 would take away the side buttons
        // themselves, and actName goes on holding the tab they belong to.
        Remove(3);
    } else {
        Remove(2);
        actName = label;
    }
    // Done for every tap, on or off: the preview mode starts afresh, and with poseLib dropped
    // PlayPose sends nothing until another package has been read.
    SetIsPreviewPose(Preview::StartPreview, false);
    poseLib = nullptr;
    if (label == "自带" || label == "已购") {
        OpenLibraryShelf(label == "已购", on, "pose/hand");
    } else if (label == "自制") {
        Refresh(
            2, std::vector<ButtonParams>{Button("右手", ExtendToggle, UnSelected, subEvtKey, std::string("自制右手")),
                                         Button("左手", ExtendToggle, UnSelected, subEvtKey, std::string("自制左手"))});
    } else if (ownSide) {
        // Left on gives true and left off false; right on gives false and right off true, so
        // switching a side off leaves the other one set. It is assigned before the return and
        // before SelfTarget reads it below.
        isLeftHand = label == "自制左手" ? on : !on;
        if (!on) return;
        Refresh(3, SelfMadeButtons(SelfTarget(), diyEvtKey, &ButtonDefines::mainUIHugeButton));
    }
}

// Reads a package into poseLib and files its shapes by group. The hand it is made for becomes the
// fallback of IsLeftHandNow.
void BMActorGestureInfo::OnByoPackageBtnClick(bool on, const std::any& id) {
    if (!library.OpenPackage(on)) return;
    poseId = Text(id);
    const std::string path = LabAssetsTools::GetRelativePathById(poseId, "", true);
    if (path.empty()) return;
    library.Fetch(path, [this](const std::string& file, const std::string& got) {
        const Ref<AssetsCom> assets = World::Com<AssetsCom>();
        // Registration comes first, because the lookup on the next line finds the pose information
        // only among what the assets already hold.
        assets->AddPose(got, file);
        poseLib = assets->GetPoseInfoByID(poseId);
        if (!poseLib) return false;
        // A package for both hands gives false here just like one for the right hand; IsBothHands
        // is what tells those two apart.
        isLeftHand = poseLib->poseType == PoseType::LefgHand;
        for (size_t i = 0; i < poseLib->poses.size(); ++i) {
            // Groups keep positions in poseLib->poses, so they are of use only as long as this
            // package is the loaded one.
            library.groups.Add(poseLib->poses[i].type, static_cast<int>(i));
        }
        return true;
    });
}

void BMActorGestureInfo::OnByoGropBtnClick(bool on, const std::any& group) {
    if (!library.OpenGroup(on) || !poseLib) return;
    // The earlier choice belonged to another view of the shapes; once it is forgotten, PlayPose
    // and ShowChosenPose do nothing until a card is tapped.
    selectPose.reset();
    // A package without a known path yields an empty text here, and any path with neither of the
    // first two folder names counts as righthand.
    const std::string packagePath = World::Com<AssetsCom>()->GetPosePathByID(poseId).value_or("");
    // The package's folder tells the hand its icons were drawn for.
    const std::string side = packagePath.find("both hands") != std::string::npos ? "both hands"
                             : packagePath.find("lefthand") != std::string::npos ? "lefthand"
                                                                                 : "righthand";
    library.ShowGroup(Text(group), [this, &side](const int& position, int number) -> std::optional<ItemButton> {
        // For the side "lefthand", package "p7" and icon "fist" this is
        // "pose/hand/lefthand/p7/fist.png", and it is requested with "icon/" in front.
        const std::string icon = "pose/hand/" + side + "/" + poseId + "/" + poseLib->poses[position].icon + ".png";
        Log("{}", icon);
        // A card says which shape it holds; a package that names none has its cards numbered.
        const std::string& name = poseLib->poses[position].name;
        // The card carries the position in poseLib->poses and not the shown number, which serves
        // only for the label of a nameless shape.
        return ItemButton{Button(name.empty() ? "动作\n" + std::to_string(number) : name, GroupToggle, UnSelected,
                                 byoActItemEvtKey, position, &ButtonDefines::mainUIHugeButton),
                          "icon/" + icon};
    });
}

// Remembers the tapped shape, opens the row that fits its kind, and plays it at once only while
// the preview is running. Otherwise it waits for a button of that row.
void BMActorGestureInfo::OnByoActItemBtnClick(bool on, const std::any& clip) {
    if (!on || !poseLib) return;
    Remove(baseRow + 3);
    const int position = Number(clip);
    // The position is checked against the package loaded now: with 12 shapes, 0 to 11 pass and
    // anything else is ignored.
    if (position < 0 || position >= static_cast<int>(poseLib->poses.size())) return;
    // Must be set before the play calls below, since PlayPose takes the shape from here and has no
    // parameter for it.
    selectPose = position;
    const ClipInfo& shape = poseLib->poses[position];
    const std::string name = shape.name.empty() ? shape.icon : shape.name;
    // A shape for one hand says which hand it goes to; both hands are chosen on the next row.
    TappedFeedback(IsBothHands() ? name : fmt::format("{}（{}）", name, IsLeftHandNow() ? "左手" : "右手"));
    if (IsBothHands()) {
        ShowMixedRow();
        if (isPreview == Preview::StartPreview) PlayPose(pb::PlayPose::BothHands);
    } else {
        ShowUseRow();
        if (isPreview == Preview::StartPreview) PlayPalm();
    }
}

void BMActorGestureInfo::ShowUseRow() {
    // Copying, deleting and refreshing concern one's own poses, so for a library shape these
    // buttons are shown but disabled.
    const ButtonState ownOnly = OwnTab() ? UnSelected : Disable;
    std::vector<ButtonParams> row = UseRowStart(byoSubMenuEvtKey);
    for (const char* label : {"复制", "删除", "刷新"}) {
        row.push_back(Labelled(label, SingleButton, ownOnly, byoSubMenuEvtKey));
    }
    Refresh(baseRow + 3, std::move(row));
}

// Built anew at each change of preview, because both the state of the "预览" toggle and the presence
// of the note depend on isPreview.
void BMActorGestureInfo::ShowMixedRow() {
    std::vector<ButtonParams> row{
        Labelled("使用至", ExtendToggle, UnSelected, byoSubMenuEvtKey),
        Labelled("预览", SingleToggle, isPreview == Preview::StartPreview ? Selected : UnSelected, byoSubMenuEvtKey)};
    // A hand chosen under "使用至" keeps the previewed shape.
    if (isPreview == Preview::StartPreview) row.push_back(PreviewNote("预览中\n选手保留", "使用至"));
    Refresh(baseRow + 3, std::move(row));
}

// ---- Playing

void BMActorGestureInfo::PlayPose(pb::PlayPose::PoseType type) {
    // Needs a loaded package and a chosen shape; the position was checked when it was chosen, and
    // a change of group or package tab clears one of the two.
    if (!poseLib || !selectPose) return;
    pb::PlayPose request;
    // The shape is requested by its icon, not by the name on its card, which a package may leave
    // empty.
    request.set_pose(poseLib->poses[*selectPose].icon);
    request.set_path(World::Com<AssetsCom>()->GetPosePathByID(poseId).value_or(""));
    request.set_id(poseId);
    request.set_ismulti(false);
    request.set_type(type);
    // The current hand is sent for every type, both-hands requests included, and is worked out at
    // the moment of playing, so bones chosen after the card was tapped count.
    request.set_htype(IsLeftHandNow() ? pb::PlayPose::Left : pb::PlayPose::Right);
    Queue(pb::Command::PlayPose, request);
}

void BMActorGestureInfo::LoadSelfPose() const {
    if (diyPosePath.empty()) return;
    pb::LoadKuvoPose request;
    // The same field that SelfTarget used when the path was built, so the pose is loaded to the
    // side it was listed under.
    request.set_opertarget(isLeftHand ? pb::LoadKuvoPose::LeftHand : pb::LoadKuvoPose::RightHand);
    request.set_path(diyPosePath);
    Queue(pb::Command::LoadKuvoPose, request);
}

// Puts the current choice on again without a new tap on its card. An own pose is loaded from its
// path; a library shape also has its row rebuilt, so the row agrees with the preview mode.
void BMActorGestureInfo::ShowChosenPose() {
    if (OwnTab()) {
        LoadSelfPose();
        return;
    }
    if (!selectPose) return;
    if (IsBothHands()) {
        ShowMixedRow();
        PlayPose(pb::PlayPose::BothHands);
    } else {
        ShowUseRow();
        PlayPalm();
    }
}

void BMActorGestureInfo::OnByoSubMenuBtnClick(bool on, const std::any& parameter) {
    const std::string label = Text(parameter);
    TappedFeedback(label);
    // Buttons common to the use rows are dealt with there, and true means the tap is finished;
    // only this page's own labels go further.
    if (OnUseRowClick(on, label)) return;
    if (label == "刷新") {
        if (OwnTab()) OnSubBtnClick(true, std::any(std::string("自制")));
    } else if (const auto edit = OwnItemEdit(label); edit && OwnTab()) {
        QueueOwnItemEdit(*edit, SelfTarget(), diyPosePath);
        // Taken now and copied into the callback, because another tap may change isLeftHand before
        // the timer fires.
        const std::string side = isLeftHand ? "自制左手" : "自制右手";
        GlobalTimeCom::RunOnce(std::string(kSelfTimer), 50, [this, side] {
            // The order matters: the first call rebuilds row 2 with the two side buttons, and the
            // second opens that side's list in row 3. The other way round, the tab's own clearing
            // would come after the list.
            OnSubBtnClick(true, std::any(std::string("自制")));
            OnSubBtnClick(true, std::any(side));
        });
    } else if (label == "使用至") {
        Remove(baseRow + 4);
        Refresh(baseRow + 4, [] {
            std::vector<ButtonParams> row;
            for (const auto& [type, label] : kHandLabels) {
                // The type travels as an int, which OnByoMixedHandMenuBtnClick reads with Number
                // and casts back.
                row.push_back(Button(label, SingleButton, UnSelected, byoMixedBtnEvtKey, static_cast<int>(type)));
            }
            return row;
        }());
    }
}

void BMActorGestureInfo::OnByoMixedHandMenuBtnClick(bool on, const std::any& type) {
    if (!on) return;
    // The first hand tapped during a preview only ends it, and no pose is sent for that hand; the
    // next tap finds the mode changed and goes on to PlayPose.
    if (isPreview == Preview::StartPreview) {
        SetIsPreviewPose(Preview::StopByUse, true);
        // The row says that the preview is over and the shape kept, as the use row does after "使用"; the hands below
        // stay, and the next one chosen puts the shape on it.
        ShowMixedRow();
        return;
    }
    const auto chosen = static_cast<pb::PlayPose::PoseType>(Number(type));
    // Searched by the first member of each pair. A type outside the table is still named in the
    // feedback, by its protobuf name.
    const auto named = std::ranges::find(kHandLabels, chosen, &std::pair<pb::PlayPose::PoseType, const char*>::first);
    TappedFeedback(named != std::end(kHandLabels) ? named->second : pb::PlayPose::PoseType_Name(chosen));
    PlayPose(chosen);
}

// ---- Own hand poses

void BMActorGestureInfo::OnDiyBtnClick(bool on, const std::any& name) {
    if (!on) return;
    const std::string pose = Text(name);
    TappedFeedback(pose);
    // The own list stands in row 3, so its use row is row 4.
    baseRow = 1;
    // The path is built from SelfTarget, so the side must have been settled by OnSubBtnClick
    // before an item of its list can be tapped.
    ChooseOwnPose(BMActorActionInfo::ItemPath(SelfTarget(), pose));
}

}  // namespace KuvoLab
