// The replace menu: the bottom rows that offer what the selected figure, prop, camera or light can become.

#include "ui/pages/top_menu/top_replace_info.h"

#include <map>
#include <set>

#include "core/bus/native_bridge.h"
#include "core/bus/protocal_tools.h"
#include "core/events/event_manager.h"
#include "core/world/world.h"
#include "messages/Operation.pb.h"
#include "messages/Resources.pb.h"
#include "messages/import_asset_names.h"
#include "scene/archive/archive_com.h"
#include "scene/library/lab_assets_tools.h"
#include "ui/editor_keys.h"
#include "ui/pages/page_rows.h"
#include "ui/pages/top_menu/top_menu_tools.h"
#include "ui/widgets/style/button_defines.h"

namespace KuvoLab {

namespace {

using Kind = pb::SaveKuvoPose::OperTarget;

// These two lists do double duty: AddDiyRowBottom shows the imported items in this order, and
// DiyImportLoad looks a type up here to choose between the actor and the prop request. A type in
// neither list is not shown and sends nothing.
constexpr pb::ImportAssetType kActorImports[] = {pb::Kuvo_Actor, pb::MMD_Actor, pb::Vriod_Actor,
                                                 pb::CC_Actor,   pb::Daz_Actor, pb::Xps_Actor};
constexpr pb::ImportAssetType kPropImports[] = {pb::Kuvo_Prop, pb::FBX_Prop, pb::OBJ_Prop, pb::GLTF_Prop, pb::GLB_Prop};

/// A folder row that waits for the icons of its assets before it shows.
struct PendingRow {
    // Holds the folder buttons first; the asset buttons are appended once the last icon is in.
    std::vector<ButtonParams> buttons;
    std::map<std::string, ButtonParams> waiting;  // By full path.
    std::vector<std::string> order;               // The waiting paths, in catalogue order.
    std::set<std::string> arrived;                // The paths whose icons have come.
    int row = 0;
};

}  // namespace

TopReplaceInfo::TopReplaceInfo() {
    using Clicks = EventKey<bool, std::any>;
    // The keys have their values before this body runs, as they are set by member initialisers.
    // The buttons built later name the same keys as their event, which is what brings a click to
    // the handler registered here, so a changed key must stay the same on both sides.
    EventManager::AddEventListener(Clicks{evtKey}, this, &TopReplaceInfo::OnBtnClick);
    EventManager::AddEventListener(Clicks{updateReplaceUI}, this, &TopReplaceInfo::AddNextRowBottom);
    EventManager::AddEventListener(Clicks{updateDiyReplaceUI}, this, &TopReplaceInfo::AddDiyRowBottom);
    EventManager::AddEventListener(Clicks{selectReplaceItem}, this, &TopReplaceInfo::OnReplaceAssetsClick);
    EventManager::AddEventListener(Clicks{selectDiyReplaceItem}, this, &TopReplaceInfo::DiyLoad);
    EventManager::AddEventListener(Clicks{selectDiyImportReplaceItem}, this, &TopReplaceInfo::DiyImportLoad);
    EventManager::AddEventListener(Clicks{repLightOrCamera}, this, &TopReplaceInfo::OnReplaceLightOrCameraClick);
    EventManager::AddEventListener(UIEvent::CURRENT_SELETCED_ROW_BOTTOM, this, &TopReplaceInfo::UpdateBottomIndex);
}

void TopReplaceInfo::OnBtnClick(bool isOn, const std::any& obj) {
    // The row is removed before `isOn` is looked at, so switching a button off closes its choices
    // and switching to another one starts from a clean row 1.
    PageRows::Remove(1);
    if (!isOn) return;
    const std::string text = PageRows::Text(obj);
    Log("btnName :{}", text);
    if (text == "替换角色") return OnReplaceActor();
    if (text == "替换道具") return OnReplaceProp();
    if (text == "替换相机") return OnReplaceCamera();
    if (text == "替换灯光") return OnReplaceLight();
}

namespace {

std::vector<ButtonParams> CatalogueTabs(const TopReplaceInfo& page, const char* folder, Kind kind) {
    using TopMenuTools::Button;
    using enum ButtonType;
    ButtonParams search = Button("搜索", ExtendToggle, ButtonState::Disable, page.updateReplaceUI, std::any());
    ButtonParams common = Button("常用", ExtendToggle, ButtonState::Disable, page.updateReplaceUI, std::any());
    // The button helper always fills in a parameter, so it has to be taken out again for these two
    // disabled tabs.
    search.eventParms.reset();
    common.eventParms.reset();
    // The two live tabs carry different types: a folder name as a string, which AddNextRowBottom
    // looks up in the catalogue, and a `Kind`, which AddDiyRowBottom casts back. `any_cast` needs
    // the exact type, so an int in place of the `Kind` would be ignored there.
    return {search, common,
            Button("已购", ExtendToggle, ButtonState::UnSelected, page.updateReplaceUI, std::any(std::string(folder))),
            Button("自制", ExtendToggle, ButtonState::UnSelected, page.updateDiyReplaceUI, std::any(kind))};
}

}  // namespace

// The tabs take the row below the bottom row as the camera and light choices do, whether or not a category of that
// row is open: a replace button that showed nothing until some category happened to be chosen would seem dead.
void TopReplaceInfo::OnReplaceActor() { PageRows::Add(1, CatalogueTabs(*this, "ch", pb::SaveKuvoPose::Actor)); }

void TopReplaceInfo::OnReplaceProp() { PageRows::Add(1, CatalogueTabs(*this, "pro", pb::SaveKuvoPose::Prop)); }

// These buttons are given no parameter and so report their own labels, which must match the labels
// in `kChoices` exactly.
void TopReplaceInfo::OnReplaceCamera() {
    PageRows::Add(
        1, {TopMenuTools::Button("标准摄像机", ButtonType::SingleButton, ButtonState::UnSelected, repLightOrCamera),
            TopMenuTools::Button("目标摄像机", ButtonType::SingleButton, ButtonState::UnSelected, repLightOrCamera)});
}

void TopReplaceInfo::OnReplaceLight() {
    std::vector<ButtonParams> row;
    for (const char* label : {"平行光", "聚光", "点光"}) {
        row.push_back(TopMenuTools::Button(label, ButtonType::SmallButton, ButtonState::UnSelected, repLightOrCamera));
    }
    PageRows::Add(1, std::move(row));
}

void TopReplaceInfo::OnReplaceLightOrCameraClick(bool, const std::any& obj) {
    const auto* text = std::any_cast<std::string>(&obj);
    if (!text) return;
    struct Choice {
        const char* label;
        pb::ReplaceObject::OperType operType;
        const char* id;
    };
    // Maps a label to its request: "聚光" sends ReplaceLight with the id "Spot". The lights share
    // one operation and differ by id, while the two cameras differ by operation. A label that is
    // not listed sends nothing.
    static constexpr Choice kChoices[] = {
        {"平行光", pb::ReplaceObject::ReplaceLight, "Directional"},
        {"聚光", pb::ReplaceObject::ReplaceLight, "Spot"},
        {"点光", pb::ReplaceObject::ReplaceLight, "Point"},
        {"标准摄像机", pb::ReplaceObject::ReplaceNormalCamera, ""},
        {"目标摄像机", pb::ReplaceObject::ReplaceTargetCamera, ""},
    };
    for (const Choice& choice : kChoices) {
        if (*text == choice.label) return SendReplaceMsg(choice.operType, choice.id, "");
    }
}

std::string TopReplaceInfo::ShortAssetName(const std::string& name) {
    // Twelve characters still fit whole; the thirteen of "ABCDEFGHIJKLM" become "...FGHIJKLM",
    // which is eleven.
    return CharacterCount(name) > 12 ? "..." + LastCharacters(name, 8) : name;
}

void TopReplaceInfo::AddNextRowBottom(bool isON, const std::any& obj) {
    // A folder opens one row below the button clicked, so a tab in row 1 lists its content in row
    // 2. This relies on UpdateBottomIndex having heard of the click first.
    const int row = curActorUIRow + 1;
    if (!isON) return PageRows::Remove(row);
    const std::optional<std::vector<LabAssetsItem>> entries = LabAssetsTools::GetAssets(PageRows::Text(obj));
    if (!entries) return;

    const auto pending = MakeShared<PendingRow>();
    // The row is fixed now, because `curActorUIRow` may have moved on by the time the icons
    // arrive.
    pending->row = row;
    const int turn = ++*rowTurn_;
    for (const LabAssetsItem& entry : *entries) {
        if (std::ranges::find(maskAssets, entry.displayName) != maskAssets.end()) continue;
        if (!entry.isTail) {
            // A folder button reports on the same key with its full path, so a click on it comes
            // back to this method and opens the next level.
            pending->buttons.push_back(TopMenuTools::Button(entry.displayName, ButtonType::ExtendToggle,
                                                            ButtonState::UnSelected, updateReplaceUI,
                                                            std::any(entry.fullPath)));
            continue;
        }
        std::string name = LabAssetsTools::GetNameById(entry.id);
        if (name.empty()) name = entry.displayName;
        ButtonParams asset = TopMenuTools::Button(ShortAssetName(name), ButtonType::SmallButton, ButtonState::Enable,
                                                  selectReplaceItem, std::any(entry.fullPath));
        asset.buttonViews = &ButtonDefines::mainUIHugeButton;
        // A path listed twice is taken once, in both containers. They must hold the same paths,
        // since the row is complete when as many icons have arrived as there are paths waiting.
        if (pending->waiting.emplace(entry.fullPath, std::move(asset)).second) pending->order.push_back(entry.fullPath);
    }
    // Without assets no icon reply will come to show the row, so the folders are shown at once.
    if (pending->waiting.empty()) return PageRows::Add(row, std::move(pending->buttons));

    // Asset buttons follow the folders in catalogue order, as the adding pages list them; the last icon to arrive
    // shows the row.
    const std::vector<std::string> paths = pending->order;
    for (const std::string& path : paths) {
        // The callback shares ownership of the pending row and the turn counter and does not
        // capture the page, so both live as long as a reply is outstanding.
        LabAssetsTools::GetIcon("icon/" + path + ".png",
                                [pending, path, turn, latest = rowTurn_](const std::string&, const Bytes& png) {
                                    if (*latest != turn) return;  // another folder was opened meanwhile
                                    const auto found = pending->waiting.find(path);
                                    // A second reply for the same path must not count, or the row
                                    // could show while another icon is still missing.
                                    if (found == pending->waiting.end() || !pending->arrived.insert(path).second)
                                        return;
                                    found->second.imageBytes.assign(png.begin(), png.end());
                                    // With three assets the first two replies return here and the
                                    // third goes on to build the row.
                                    if (pending->arrived.size() < pending->waiting.size()) return;
                                    // Walking `order` restores the catalogue order; the map itself
                                    // is sorted by path.
                                    for (const std::string& asset : pending->order) {
                                        pending->buttons.push_back(std::move(pending->waiting.at(asset)));
                                    }
                                    pending->waiting.clear();
                                    PageRows::Add(pending->row, std::move(pending->buttons));
                                });
    }
}

void TopReplaceInfo::OnReplaceAssetsClick(bool, const std::any& obj) {
    // This counter is shared with DiyLoad and DiyImportLoad, so a later pick in any of the three
    // drops an answer still on its way here.
    const int turn = ++*replaceTurn_;
    LabAssetsTools::AddLabAssets(
        PageRows::Text(obj),
        [turn, latest = replaceTurn_](const std::string& kind, const std::string& file, const std::string& id) {
            if (*latest != turn) return;
            if (kind == "ch") SendReplaceMsg(pb::ReplaceObject::ReplaceActor, id, file);
            if (kind == "pro") SendReplaceMsg(pb::ReplaceObject::ReplaceProp, id, file);
        });
}

void TopReplaceInfo::AddDiyRowBottom(bool isON, const std::any& obj) {
    // Row 2 lies directly below the tabs. It is cleared first, so the early returns below leave no
    // items of the former kind on show.
    PageRows::Remove(2);
    if (!isON) return;
    const auto* target = std::any_cast<Kind>(&obj);
    if (!target) return;
    // The item buttons carry only a name, so DiyLoad takes the kind from this member.
    operTarget = *target;
    if (*target != pb::SaveKuvoPose::Actor && *target != pb::SaveKuvoPose::Prop) return;
    const Ref<ArchiveCom> archives = World::Com<ArchiveCom>();
    if (!archives) return;

    std::vector<ButtonParams> row;
    const auto item = [&row](const std::string& name, std::string_view event, std::any parameter,
                             const std::string& image) {
        ButtonParams button =
            TopMenuTools::Button(name, ButtonType::ExtendToggle, ButtonState::UnSelected, event, std::move(parameter));
        button.buttonViews = &ButtonDefines::mainUIHugeButton;
        button.imageBytes = image;
        row.push_back(std::move(button));
    };
    for (const auto& [name, thumbnail] : archives->GetLocalDiyFilesWithImage(*target)) {
        item(name, selectDiyReplaceItem, std::any(name), thumbnail);
    }
    // The two arrays differ in length and therefore in type; as spans they can be chosen between
    // and walked by one loop.
    const std::span<const pb::ImportAssetType> imports = *target == pb::SaveKuvoPose::Actor
                                                             ? std::span<const pb::ImportAssetType>(kActorImports)
                                                             : std::span<const pb::ImportAssetType>(kPropImports);
    for (const pb::ImportAssetType type : imports) {
        for (const auto& [name, icon] : archives->GetLocalImportedDiyFilesWithImage(type)) {
            // DiyImportLoad casts to exactly this pair of string and type; a change here must be
            // made there too.
            item(name, selectDiyImportReplaceItem, std::any(std::pair{name, type}), icon);
        }
    }
    EventManager::Post(UIEvent::MAIN_UI_REFRESH_ROW_BOTTOM, 2, std::any(std::move(row)));
}

void TopReplaceInfo::DiyLoad(bool isOn, const std::any& obj) {
    // Switching items turns the previous one off first, which replaces nothing.
    if (!isOn) return;
    // The turn is taken before the file is read, so an earlier pick still waiting is dropped even
    // if this item turns out to be unreadable.
    const int turn = ++*replaceTurn_;
    const std::string name = PageRows::Text(obj);
    PageRows::TappedFeedback(name);
    const Kind kind = static_cast<Kind>(operTarget);
    std::filesystem::path file;
    // A name that ItemFile rejects with an exception is logged, and no replacement is sent.
    try {
        file = ArchiveCom::ItemFile(kind, name);
    } catch (const std::exception& failure) {
        LogError("No self-made item can be named {}: {}", name, failure.what());
        return;
    }
    const std::optional<pb::DIYNode> item = ProtocalTools::ReadMsgFromFile<pb::DIYNode>(file);
    if (!item) {
        LogWarning("The self-made item {} cannot be read", file.string());
        return;
    }
    const std::string id = item->node().id();
    // The request is sent from the callback, which may come later, so it works on its own copies
    // of kind, id and path; `operTarget` may have changed by then.
    LabAssetsTools::CheckActorExtLoad(id, [kind, id, path = file.string(), turn, latest = replaceTurn_] {
        if (*latest != turn) return;
        SendReplaceMsg(
            kind == pb::SaveKuvoPose::Actor ? pb::ReplaceObject::ReplaceDiyActor : pb::ReplaceObject::ReplaceDiyProp,
            id, path);
    });
}

void TopReplaceInfo::DiyImportLoad(bool isOn, const std::any& obj) {
    if (!isOn) return;
    // This request goes out at once and needs no check of its own, but the count must still
    // advance: otherwise a slower earlier pick could answer afterwards and replace the imported
    // item again.
    ++*replaceTurn_;
    const auto* item = std::any_cast<std::pair<std::string, pb::ImportAssetType>>(&obj);
    if (!item) return;
    const auto& [name, type] = *item;
    if (std::ranges::find(kActorImports, type) != std::end(kActorImports)) {
        // For imports the id field carries the name of the import type and the path field the
        // item's name, unlike the self-made items, which send their node id and file path.
        return SendReplaceMsg(pb::ReplaceObject::ReplaceImportedActor, std::string(ImportAssetName(type)), name);
    }
    if (std::ranges::find(kPropImports, type) != std::end(kPropImports)) {
        return SendReplaceMsg(pb::ReplaceObject::ReplaceImportedProp, std::string(ImportAssetName(type)), name);
    }
}

void TopReplaceInfo::UpdateBottomIndex(bool, const std::any& row) {
    // A value that is not an int is ignored and the last known row stays.
    if (const auto* number = std::any_cast<int>(&row)) curActorUIRow = *number;
}

// Every replacement chosen in this class ends here. Being static, it can be called from the
// callbacks above without a page. `operType` must be a value of `pb::ReplaceObject::OperType`, as
// it is cast without a check.
void TopReplaceInfo::SendReplaceMsg(int operType, const std::string& id, const std::string& path) {
    pb::ReplaceObject request;
    request.set_opertype(static_cast<pb::ReplaceObject::OperType>(operType));
    request.set_id(id);
    request.set_path(path);
    NativeBridge::RecvProtocal(ProtocalTools::PackCmd(pb::Command::ReplaceObject, request));
}

}  // namespace KuvoLab
