// The expression page: the expressions of the selected figure or of its kind, and one's own.

#include <algorithm>

#include "actor/asset/kuvo_asset.h"
#include "actor/asset/package_config.h"
#include "actor/asset/package_records.h"
#include "common/timers/global_time_com.h"
#include "core/world/ring.h"
#include "core/world/world.h"
#include "scene/actors/archive_actor.h"
#include "scene/assets/assets_com.h"
#include "scene/library/lab_assets_tools.h"
#include "ui/editor_keys.h"
#include "ui/pages/actor/actor_page_tools.h"
#include "ui/pages/actor/actor_pages.h"
#include "ui/pages/page_rows.h"
#include "ui/widgets/style/button_defines.h"
#include "viewport/selection/selected_target.h"

namespace KuvoLab {

using namespace PageRows;
using enum ButtonType;
// One name for each state is brought in here beside the ButtonType enumerators, so Enable and
// UnSelected can be written bare in the rows below.
constexpr ButtonState UnSelected = ButtonState::UnSelected, Enable = ButtonState::Enable;

namespace {

// The name of the timer that rebuilds the own list after one of its items has been edited.
constexpr std::string_view kSelfTimer = "RefreshSelfPose";

/// Of several selected figures, the last in entity order.
Ref<ArchiveActor> SelectedActor() {
    // Stays empty when no figure is selected, so callers must test the result.
    Ref<ArchiveActor> last;
    for (const Ref<ArchiveActor>& actor : Ring::Get().Collect<ArchiveActor>()) {
        // A later match overwrites an earlier one, so the walk has to go to the end: with figures
        // 1, 2 and 3 and both 1 and 3 selected, figure 3 is returned.
        if (actor && actor->GetComponent<SelectedTarget>()) last = actor;
    }
    return last;
}

}  // namespace

// Each row has its own event key, so a tap reaches the handler of the row it stands in. The
// library goes package, group, item; diyEvtKey is the list of own expressions and diyEvtKey2 the
// operations on the one chosen there.
BMActorFaceInfo::BMActorFaceInfo() {
    EventManager::AddEventListener(Clicks(evtKey), this, &BMActorFaceInfo::OnRootBtnClick);
    EventManager::AddEventListener(Clicks(byoPackageEvtKey), this, &BMActorFaceInfo::OnByoPackageBtnClick);
    EventManager::AddEventListener(Clicks(byoGropEvtKey), this, &BMActorFaceInfo::OnByoGropBtnClick);
    EventManager::AddEventListener(Clicks(byoActItemEvtKey), this, &BMActorFaceInfo::OnByoActItemBtnClick);
    EventManager::AddEventListener(Clicks(diyEvtKey), this, &BMActorFaceInfo::OnDIYBtnClick);
    EventManager::AddEventListener(Clicks(diyEvtKey2), this, &BMActorFaceInfo::OnDIYBtnClick2);
}

BMActorFaceInfo::~BMActorFaceInfo() = default;

// Both library labels lead to exactly one package, so no row of packages is shown: the id is
// worked out here and opened as if it had been tapped.
void BMActorFaceInfo::OnRootBtnClick(bool on, const std::any& parameter) {
    if (!on) {
        Remove(2);
        return;
    }
    const std::string label = Text(parameter);
    if (label == "已购" || label == "自带") {
        const Ref<ArchiveActor> actor = SelectedActor();
        if (!actor) return;
        std::string package;
        if (label == "自带") {
            package = "face_" + actor->id;
        } else {
            // The dictionary is searched by the number of the figure's kind. The loop does not
            // stop at a match, so the last entry for a kind decides, and a kind without an entry
            // leaves the package empty.
            const int kind = static_cast<int>(actor->GetActorType());
            for (const auto& [type, id] : buyFaceDic) {
                if (type == kind) package = id;
            }
            // A kind of figure for which the library sells no expressions has an empty shelf, and it says so.
            if (package.empty()) return Refresh(2, EmptyShelf());
        }
        OnByoPackageBtnClick(true, std::any(package));
    } else if (label == "自制") {
        Add(2, SelfMadeButtons(pb::SaveKuvoPose::Face, diyEvtKey, &ButtonDefines::mainUIHugeButton));
    }
}

// Looks up the package's path, fetches it and files its records by group. The old records are
// dropped before the on test, so closing a package forgets them as well.
void BMActorFaceInfo::OnByoPackageBtnClick(bool on, const std::any& id) {
    // The groups point into the records, so they go with them.
    faceCf.clear();
    library.groups.Clear();
    // Has to come before any use of baseRow below, because opening a package settles which row the
    // package's own rows are counted from.
    if (!library.OpenPackage(on)) return;
    faceID = Text(id);
    if (!SelectedObject()) return;
    facePath = LabAssetsTools::GetRelativePathById(faceID, "face", true);
    if (facePath.empty()) {
        // Said as a person sees it: of the figure, or of the kind of figure whose general expressions were asked for.
        const bool general = std::ranges::any_of(buyFaceDic, [&](const auto& entry) { return entry.second == faceID; });
        Feedback(general ? "素材库中还没有这类角色的通用表情" : "这个角色没有自带的表情");
        // A figure without a face of its own, such as the mannequin, has an empty shelf here, and it says so.
        Refresh(baseRow + 1, EmptyShelf());
        return;
    }
    library.Fetch(facePath, [this](const std::string& file, const std::string& got) {
        faceFullPath = file;
        const Ref<AssetsCom> assets = World::Com<AssetsCom>();
        // The file is registered under its id first, since the next line asks for the asset by
        // that same id.
        assets->AddFace(got, file);
        const Shared<KuvoAsset> asset = assets->GetAsset(got);
        std::optional<std::vector<FaceConfigInfo>> records;
        try {
            // A missing asset and an unreadable config both leave the records empty, so they share
            // the false return below. The exception is caught here and does not leave the
            // callback.
            records = asset ? asset->GetConfig<FaceConfigInfo>("config") : std::nullopt;
        } catch (const std::exception& error) {
            LogWarning("The expressions of {} cannot be read: {}", got, error.what());
        }
        if (!records || records->empty()) return false;
        faceCf = std::move(*records);
        // A group holds positions in faceCf, not copies: records of types A, B, A are added as A
        // with 0, B with 1 and A with 2. Changing faceCf without rebuilding the groups would make
        // them point at other records.
        for (size_t i = 0; i < faceCf.size(); ++i) library.groups.Add(faceCf[i].faceType, static_cast<int>(i));
        return true;
    });
}

// Turns the positions filed under one group into buttons, each carrying its record's file name as
// the parameter for the item handler.
void BMActorFaceInfo::OnByoGropBtnClick(bool on, const std::any& faceType) {
    if (!library.OpenGroup(on)) return;
    library.ShowGroup(Text(faceType), [this](const int& position, int) -> std::optional<ItemButton> {
        const FaceConfigInfo& record = faceCf.at(position);
        ButtonParams button = Button(record.displayName, SingleButton, UnSelected, byoActItemEvtKey, record.filename,
                                     &ButtonDefines::mainUIHugeButton);
        button.refreshID = "icon/" + facePath + "/" + record.filename;
        // Copied from the refresh id before the button is moved away on the next line. A facePath
        // of "face/a" and a file "smile" give the id "icon/face/a/smile" and the icon
        // "icon/face/a/smile.png".
        std::string icon = button.refreshID + ".png";
        return ItemButton{std::move(button), std::move(icon)};
    });
}

void BMActorFaceInfo::OnByoActItemBtnClick(bool on, const std::any& filename) {
    if (!on) return;
    Remove(baseRow + 3);
    const std::string name = Text(filename);
    TappedFeedback(name);
    // The button brings only the file name; the id and the full path are those left by the package
    // opened last, the path being set when its fetch answered.
    pb::PlayPose request;
    request.set_id(faceID);
    request.set_pose(name);
    request.set_type(pb::PlayPose::PoseFace);
    request.set_path(faceFullPath);
    Queue(pb::Command::PlayPose, request);
}

void BMActorFaceInfo::OnDIYBtnClick(bool on, const std::any& name) {
    if (!on) {
        Remove(3);
        return;
    }
    // The path is kept in the page because the buttons of the next row carry only their labels;
    // OnDIYBtnClick2 acts on whatever was chosen here last.
    path = BMActorActionInfo::ItemPath(pb::SaveKuvoPose::Face, Text(name));
    std::vector<ButtonParams> row;
    for (const char* label : {"使用", "复制", "删除", "保存覆盖"})
        row.push_back(Labelled(label, SingleButton, Enable, diyEvtKey2));
    Add(3, std::move(row));
}

// The on flag is ignored, as these are single buttons and each tap is a request of its own.
void BMActorFaceInfo::OnDIYBtnClick2(bool, const std::any& parameter) {
    if (path.empty()) return;
    const std::string label = Text(parameter);
    if (label == "使用") {
        pb::LoadKuvoPose request;
        request.set_opertarget(pb::LoadKuvoPose::Face);
        request.set_path(path);
        Queue(pb::Command::LoadKuvoPose, request);
        return;
    }
    // Labels that are no edit give an empty result and end here. "使用" has returned already, since
    // it loads the expression and leaves the list unchanged.
    const auto edit = OwnItemEdit(label);
    if (!edit) return;
    QueueOwnItemEdit(*edit, pb::SaveKuvoPose::Face, path);
    // The edit is only queued above, so the list is rebuilt after a delay and not at once, when it
    // could still show the old items. The callback uses this page, which must still exist when the
    // timer fires.
    GlobalTimeCom::RunOnce(std::string(kSelfTimer), 50,
                           [this] { OnRootBtnClick(true, std::any(std::string("自制"))); });
}

}  // namespace KuvoLab
