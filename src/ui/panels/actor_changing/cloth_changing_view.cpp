/*
 * Shows two views of the selected actor. The first keeps the actor found by its refresh, loads
 * that actor's cloth list asynchronously, and builds a row of part toggles and a grid of item
 * cells from it. Clicks come back as posted events whose text parameter names the part, item or
 * action, and the handlers change the worn cloth and move the highlight. The worn item together
 * with the rig parts picked in the save row decides which pose file is written. The second view
 * posts model events, and downloads a resource into the cache before queueing a request that swaps
 * the selected object for it.
 */
#include "ui/panels/actor_changing/cloth_changing_view.h"

#include <algorithm>

#include "actor/asset/kuvo_actor.h"
#include "actor/cloth/cloth_changing_com.h"
#include "actor/editing/diy_cf.h"
#include "actor/rig/ik/ik_component.h"
#include "common/models/res_object.h"
#include "common/tools/path_tools.h"
#include "common/vocabulary/enum_names.h"
#include "core/bus/protocal_tools.h"
#include "core/events/event_manager.h"
#include "core/events/model_event.h"
#include "core/world/ring.h"
#include "messages/Operation.pb.h"
#include "platform/canvas/button.h"
#include "platform/canvas/rect_transform.h"
#include "platform/device/folders.h"
#include "platform/graphics/texture.h"
#include "platform/image/codecs.h"
#include "platform/io/files.h"
#include "platform/net/http.h"
#include "scene/actors/archive_actor.h"
#include "scene/library/lab_assets_tools.h"
#include "ui/editor_keys.h"
#include "ui/managers/download_manager.h"
#include "ui/panels/constraint/constraint_panel.h"
#include "ui/widgets/list_rows/list_row_buttons.h"
#include "ui/widgets/pickers/item_lists.h"
#include "ui/widgets/rows/button_group.h"
#include "ui/widgets/rows/view_rows.h"
#include "ui/widgets/style/button_defines.h"
#include "viewport/selection/selected_target.h"

namespace KuvoLab {

namespace {

/// The parts that are worn as a texture of the body rather than as a model.
bool IsTexturePart(std::string_view part) { return part == "服装袜子" || part == "服装内衣" || part == "服装内裤"; }

/// The part row of the pose save: label, parameter, and for a rig part the part it chooses.
struct SavePart {
    const char* label;
    const char* parameter;
    // Empty for the "Root" row, which is kept as the flag `isSaveRoot` and not as an entry of
    // `saveTypes`.
    std::optional<IKtype> type;
};
// The parameter must parse as an `IKtype` name, because `OnSaveTypeBtnClick` turns it back into
// the enum and throws on an unknown one. "Root" is the exception and is handled before the
// parsing.
const SavePart kSaveParts[] = {
    {"小圈", "Root", std::nullopt},
    {"头部", "Head", IKtype::Head},
    {"脊柱", "Spine", IKtype::Spine},
    {"身体", "Body", IKtype::Body},
    {"左肩膀", "LeftShoulder", IKtype::LeftShoulder},
    {"左上臂", "LeftArmBend", IKtype::LeftArmBend},
    {"左手", "LeftHand", IKtype::LeftHand},
    {"右肩膀", "RightShoulder", IKtype::RightShoulder},
    {"右上臂", "RightArmBend", IKtype::RightArmBend},
    {"右手", "RightHand", IKtype::RightHand},
    {"左脚", "LeftFoot", IKtype::LeftFoot},
    {"右脚", "RightFoot", IKtype::RightFoot},
};

// The pointer form of `any_cast` gives null on a type mismatch instead of throwing. The match is
// exact: a parameter stored as a `const char*` would end in the error, so the buttons here store a
// `std::string`.
std::string TextOf(const std::any& param) {
    if (const std::string* text = std::any_cast<std::string>(&param)) return *text;
    throw Error("A button of the cloth changing view posted no text");
}

// The label doubles as the posted parameter, so the handler compares against the very text the
// user sees. A caller that needs another parameter overwrites `eventParms` afterwards, as
// `ShowPartRow` does.
ButtonParams RowToggle(std::string label, ButtonType type, bool selected, const std::string& key) {
    ButtonParams button;
    button.name = label;
    button.type = type;
    button.beginState = selected ? ButtonState::Selected : ButtonState::UnSelected;
    button.eventParms = std::move(label);
    button.newEvent = key;
    return button;
}

}  // namespace

void ClothChangingView::OnCreate() {
    // Set before the base class runs, so that its `OnCreate` already sees the key. `LoadTopRow`
    // gives the same key to the part toggles.
    eventKey = std::string(kEventKey);
    ControlPanelBaseView::OnCreate();
    EventManager::AddEventListener(EventKey<std::any>{eventKey2}, this, &ClothChangingView::OnBtnClick2);
    EventManager::AddEventListener(EventKey<bool, std::any>{eventKey3}, this, &ClothChangingView::OnBtnClick3);
    EventManager::AddEventListener(EventKey<bool, std::any>{eventKey4}, this, &ClothChangingView::OnSaveTypeBtnClick);
    if (!driveButtons) driveButtons = MakeRowIn(GetTransform().Find("driveButtons"));
    if (!savePoseButtons) {
        savePoseButtons = MakeRowIn(GetTransform().Find("savePoseButtons"));
        ButtonParams save = RowToggle("保存Pose", ButtonType::SingleButton, false, eventKey3);
        // This one is a plain button, so the unselected toggle state that `RowToggle` gave it is
        // replaced.
        save.beginState = ButtonState::Enable;
        const ButtonParams row[] = {save, RowToggle("部位", ButtonType::SingleToggle, false, eventKey3)};
        FillRow(*savePoseButtons, row);
    }
    if (!savePoseButtons2) savePoseButtons2 = MakeRowIn(GetTransform().Find("savePoseButtons2"));
    // Stays hidden until "部位" is switched on, which also fills it.
    savePoseButtons2->Hide();
    if (!dirveContent) {
        if (const Ref<Transform> area = GetTransform().Find("window/dirveContent")) {
            dirveContent = area->GetObject().GetComponent<RectTransform>();
        }
    }
    // Comes last because the load it starts fills `driveButtons` and the centre needs
    // `dirveContent`; both must be found by then.
    Refresh();
}

// Mirrors the three registrations of `OnCreate`. A listener added there needs its removal here
// with the same key and signature.
void ClothChangingView::OnDestroy() {
    EventManager::RemoveEventListener(EventKey<std::any>{eventKey2}, this, &ClothChangingView::OnBtnClick2);
    EventManager::RemoveEventListener(EventKey<bool, std::any>{eventKey3}, this, &ClothChangingView::OnBtnClick3);
    EventManager::RemoveEventListener(EventKey<bool, std::any>{eventKey4}, this,
                                      &ClothChangingView::OnSaveTypeBtnClick);
    ControlPanelBaseView::OnDestroy();
}

void ClothChangingView::Refresh() {
    // The last selected actor visited wins; with none selected, the view keeps the one it had.
    Ring::Get().Execute<ArchiveActor, SelectedTarget>([this](ArchiveActor& actor, SelectedTarget&) { curAr = &actor; });
    if (!curAr) return;
    LoadTopRow();
    RefreshCenter();
}

void ClothChangingView::LoadTopRow() {
    // Sets the flag and tests its old value in one step, so a call during a running load does
    // nothing. The callback clears the flag; while it has not run, further calls are dropped.
    if (std::exchange(downLoading, true)) return;
    const Ref<ClothChangingView> view = this;
    LabAssetsTools::AddLabAssets(
        "cloth/cloth_" + curAr->id, [view](const std::string&, const std::string& file, const std::string& id) {
            // The load may finish after the view is gone, hence the test before any member is
            // touched.
            if (!view) return;
            view->downLoading = false;
            view->curClothInfo = World::Com<ClothChangingCom>()->GetClothInfosByID(id, file);
            // The parts in order of first appearance, each once: items of parts A, B, A give the
            // toggles A, B. A set would lose the order of the package.
            std::vector<std::string> parts;
            for (const ClothInfo& item : *view->curClothInfo) {
                if (std::ranges::find(parts, item.part) == parts.end()) {
                    parts.push_back(item.part);
                }
            }
            std::vector<ButtonParams> row;
            for (const std::string& part : parts) {
                // Comparing with `curSelectedType` keeps the chosen part lit when the row is
                // rebuilt. With no part chosen yet, the empty optional equals no name.
                row.push_back(RowToggle(part, ButtonType::GroupToggle2, view->curSelectedType == part, view->eventKey));
            }
            FillRow(*view->driveButtons, row);
        });
}

void ClothChangingView::OnBtnClick(bool isOn, const std::any& param) {
    // Switching a toggle off is ignored, so the centre keeps showing the last part that was
    // switched on.
    if (!isOn) return;
    curSelectedType = TextOf(param);
    RefreshCenter();
}

void ClothChangingView::RefreshCenter() {
    // The old cells go before the checks below, so a view without cloth list or actor ends up
    // empty instead of showing stale items.
    for (auto& [id, cell] : btns) {
        if (cell) cell->GetObject().Destroy();
    }
    btns.clear();
    if (!curClothInfo || !curAr || !dirveContent) return;
    const std::string part = curSelectedType.value_or("");
    // Asks what the actor wears now, so the highlight follows the actor's state and not the last
    // click.
    curSelectedCloth = World::Com<ClothChangingCom>()->GetCurClothIdByType(curAr->index, part);

    // Created at once, while the item cells wait for their icons; that puts "none" in front as
    // long as the icons arrive later.
    const Ref<ClothChangingViewButton> none =
        ClothChangingViewButton::Create(dirveContent->GetTransform(), "none", eventKey2, std::string("none"));
    btns["none"] = none;
    if (curSelectedCloth == "none") none->OnSelected();

    const Ref<ClothChangingView> view = this;
    const std::string actorId = curAr->id;
    for (const ClothInfo& item : *curClothInfo) {
        if (item.part != part) continue;
        // Copied because the callback can outlive `item`: a new load replaces the list it lives
        // in.
        const std::string id = item.id;
        LabAssetsTools::GetIcon(
            "icon/cloth/cloth_" + actorId + "/" + item.path + ".png", [view, id](const std::string&, const Bytes& png) {
                if (!view || !view->dirveContent) return;
                const Ref<ClothChangingViewButton> cell =
                    ClothChangingViewButton::Create(view->dirveContent->GetTransform(), id, view->eventKey2, id);
                // An item without an icon, or with one that can't be decoded, still gets its cell
                // and can be worn; it just has no image.
                if (!png.empty()) {
                    try {
                        cell->SetImage(MakeShared<Texture2D>(DecodeImage(png, "a cloth icon")));
                    } catch (const Error& failure) {
                        LogWarning("The cloth {} shows no icon: {}", id, failure.what());
                    }
                }
                // The lookup with `[]` creates an empty slot for a new id. For an id that already
                // has a cell, from a repeated item or an earlier request, the old cell is
                // destroyed so that one id never shows twice.
                if (const Ref<ClothChangingViewButton> old = view->btns[id]) {
                    old->GetObject().Destroy();
                }
                view->btns[id] = cell;
                if (id == view->curSelectedCloth) cell->OnSelected();
                // The count includes "none", and the division is on integers. With "none" and two
                // items, 3 / 2 is 1, so 2 rows and a height of 820; a third item gives 1 + 4 / 2 =
                // 3 rows and 1230. It is worked out anew with each arriving cell, so the area
                // grows as icons come in.
                const float rows = static_cast<float>(1 + view->btns.size() / 2);
                view->dirveContent->SetSizeDelta({view->dirveContent->SizeDelta().x, kCellRowHeight * rows});
            });
    }
}

void ClothChangingView::OnBtnClick2(const std::any& param) {
    if (!curAr) return;
    const std::string id = TextOf(param);
    // Must run before `curSelectedCloth` is overwritten, since the old id is the key to the cell
    // that loses its highlight.
    if (const auto previous = btns.find(curSelectedCloth); previous != btns.end() && previous->second) {
        previous->second->OnUnSelected();
    }
    curSelectedCloth = id;
    const std::string part = curSelectedType.value_or("");
    const Ref<ClothChangingCom> clothes = World::Com<ClothChangingCom>();
    // Socks and underwear are textures on the body, so they go through the actor's face functions;
    // the other parts are handled by the cloth component. Both ways treat "none" as taking the
    // part off.
    if (IsTexturePart(part)) {
        id == "none" ? curAr->ClearFace(DiyCf::GetPType(part)) : curAr->ChangeFace(id);
    } else if (id == "none") {
        clothes->RemoveClothByType(curAr->index, part);
    } else {
        clothes->ChangeCloth(curAr->index, id);
    }
    // Uses `find` and not `[]`, so an id without a cell adds no empty entry, which would count in
    // the row height.
    if (const auto clicked = btns.find(id); clicked != btns.end() && clicked->second) clicked->second->OnSelected();
    if (savePoseButtons) savePoseButtons->Hide();
    if (savePoseButtons2) savePoseButtons2->Hide();
}

void ClothChangingView::OnBtnClick3(bool isOn, const std::any& param) {
    const std::string action = TextOf(param);
    // Saving ignores `isOn`, because that button is pressed and not switched; only "部位" reads the
    // state.
    if (action == "保存Pose") {
        SaveClothPose();
    } else if (action == "部位") {
        if (isOn) {
            ShowPartRow();
        } else {
            savePoseButtons2->Hide();
        }
    }
}

void ClothChangingView::ShowPartRow() {
    std::vector<ButtonParams> row;
    for (const SavePart& part : kSaveParts) {
        // The states are read from the members that `OnSaveTypeBtnClick` keeps, so the choices
        // survive closing and reopening the row.
        const bool chosen = part.type ? std::ranges::count(saveTypes, *part.type) > 0 : isSaveRoot;
        ButtonParams button = RowToggle(part.label, ButtonType::SingleToggle, chosen, eventKey4);
        button.eventParms = std::string(part.parameter);
        button.buttonViews = &ButtonDefines::mainUIToggleColor;
        row.push_back(std::move(button));
    }
    ButtonParams blank;
    blank.type = ButtonType::EmptyButton;
    blank.beginState = ButtonState::Disable;
    row.push_back(blank);
    savePoseButtons2->Show();
    FillRow(*savePoseButtons2, row);
}

void ClothChangingView::OnSaveTypeBtnClick(bool isOn, const std::any& param) {
    const std::string name = TextOf(param);
    if (name == "Root") {
        isSaveRoot = isOn;
        return;
    }
    const std::optional<IKtype> type = TryParseEnum<IKtype>(name);
    if (!type) throw Error("\"{}\" is no rig part", name);
    const auto found = std::ranges::find(saveTypes, *type);
    // The list holds a type at most once, so erasing a single match is enough to switch it off.
    if (isOn && found == saveTypes.end()) saveTypes.push_back(*type);
    if (!isOn && found != saveTypes.end()) saveTypes.erase(found);
}

std::optional<std::filesystem::path> ClothChangingView::SaveClothPose() {
    if (!curAr || !curClothInfo) return std::nullopt;
    const std::string part = curSelectedType.value_or("");
    // Both part and id must match. With "none" worn there is normally no such item, and nothing is
    // written.
    const auto item = std::ranges::find_if(
        *curClothInfo, [&](const ClothInfo& info) { return info.part == part && info.id == curSelectedCloth; });
    if (item == curClothInfo->end()) return std::nullopt;
    const Ref<IKComponent> rig = curAr->GetObject().GetComponentInChildren<IKComponent>();
    if (!rig) throw Error("The actor {} has no rig to take the cloth's pose from", curAr->id);

    // The actor's id and the item's folder come from a package: the file must stay inside the cloth tree.
    const std::filesystem::path tree = DataFolder() / "assets/cloth";
    // For an actor "a1" and an item path "top/x" this gives "cloth_a1/top/x.bytes" below the tree.
    // A path that would leave the tree comes back empty.
    const std::optional<std::filesystem::path> file =
        TryConfinePath(tree, "cloth_" + curAr->id + "/" + item->path + ".bytes");
    if (!file) {
        EventManager::Tips("服装路径无效: " + item->path, true);
        LogWarning("The cloth {} names a pose file outside {}: {}", item->id, tree.string(), item->path);
        return std::nullopt;
    }
    const pb::Frame frame = KuvoActor::SaveClothPose(*rig, saveTypes, isSaveRoot);
    // The folder is created here, after the path check, so a refused path leaves nothing on disk.
    // A failed write is reported as no file.
    if (!ProtocalTools::WriteMsgToFile(WithFolderCreated(*file), frame)) return std::nullopt;
    return file;
}

// ---- ActorView

namespace {

/// Brings the resource into the download cache, or takes the copy there, then calls `done` with the file or none.
Routine DownloadResource(std::string uri, std::function<void(std::optional<std::filesystem::path>)> done) {
    // The parameters are taken by value because the coroutine goes on after the caller has
    // returned, and references could dangle by then.
    const std::filesystem::path cached = PathTools::GetFileCache(uri);
    if (std::filesystem::is_regular_file(cached)) {
        done(cached);
        co_return;
    }
    const auto progress = [](int64_t received, int64_t total) {
        // Without a known total there is no percentage, and the division below would be by zero.
        // 50 of 200 bytes show as 25%; reaching the total sends an empty text instead.
        if (total <= 0) return;
        EventManager::Tips(
            received >= total ? std::string() : fmt::format("加载中:{}%", static_cast<double>(received) / total * 100),
            true);
    };
    HttpFetch fetch(HttpRequest::Get(fmt::format("{}/{}", DownloadManager::DOWNLOAD_URL(), uri)), progress);
    const HttpResponse response = co_await fetch;
    if (!response.IsSuccess()) {
        done(std::nullopt);
        co_return;
    }
    // The file must be written before `done` runs, since the receiver is handed its path.
    WriteFile(WithFolderCreated(cached), response.body);
    done(cached);
}

}  // namespace

void ActorView::OnCreate() {
    Bind(replaceTog, "replaceTog");
    Bind(constrTog, "constrTog");
    constraintPanel = GetObject().GetComponentInChildren<ConstraintPanel>(Inactive::Include);
    if (replaceTog) {
        replaceTog->changed.Add(
            [view = Ref<ActorView>(this)](bool isOn) { view->OnReplaceObjectTogValueChange(isOn); });
    }
    if (constrTog) {
        // The handler keeps the panel found above, so the lookup must come first, and a later
        // change of `constraintPanel` doesn't reach it.
        constrTog->changed.Add([panel = constraintPanel](bool isOn) {
            if (panel) panel->GetObject().SetActive(isOn);
        });
    }
}

void ActorView::OnEnable() {
    if (constrTog) constrTog->SetOn(false);
}

void ActorView::OnDisable() { VerticalLayoutView::SetHide(); }

void ActorView::BtnDel() { EventManager::Post(MODEL_EVENT::DEL_OBJ); }
void ActorView::BtnShowHide() { EventManager::Post(MODEL_EVENT::SHOW_HIDE_ACTOR); }
void ActorView::BtnCopy() { EventManager::Post(MODEL_EVENT::ON_COPY_OBJ); }

void ActorView::OnHide() {
    BaseView::OnHide();
    EventManager::Post(MODEL_EVENT::OPEN_IK_CTRL, false);
}

void ActorView::OnReplaceObject(const ResObject& resource) {
    // Copied out of `resource`, which the caller may have released when the download ends.
    const std::string id = resource.file_name, uri = resource.uri;
    StartRoutine(DownloadResource(uri, [id, uri](std::optional<std::filesystem::path> file) {
        // Clears the progress text here too, as a failed download or one of unknown length never
        // sends the closing empty text.
        EventManager::Tips("", true);
        if (!file) return Log("下载失败");
        Log("加载本地资源{}", file->string());
        // The selection is read after the download, so the request goes out only if an archive
        // object is selected at that moment, whatever was selected at the start.
        const Ref<GoEntity> selected = Ring::Get().GetGoEntity<SelectedTarget>();
        if (!selected || !selected->GetComponent<ArchiveBase>()) return;
        pb::ReplaceObject request;
        request.set_id(id);
        // The same function of the same uri as in `DownloadResource`, so this is the file just
        // stored or found there.
        request.set_path(PathTools::GetFileCache(uri));
        ProtocalTools::QueueProtocal(pb::Command::ReplaceObject, request);
    }));
}

}  // namespace KuvoLab
