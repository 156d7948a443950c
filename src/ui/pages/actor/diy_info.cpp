// The user's own items and the new character page: lists, loading, deleting, and the base bodies to start from.

#include <algorithm>
#include <memory>

#include "common/models/game_model.h"
#include "common/timers/global_time_com.h"
#include "core/bus/protocal_tools.h"
#include "core/world/world.h"
#include "platform/base/text.h"
#include "platform/device/device.h"
#include "platform/device/folders.h"
#include "scene/archive/archive_com.h"
#include "scene/assets/assets_com.h"
#include "scene/library/lab_assets_tools.h"
#include "ui/coordinator/kuvo_lab_manager.h"
#include "ui/editor_keys.h"
#include "ui/pages/actor/actor_page_tools.h"
#include "ui/pages/actor/actor_pages.h"
#include "ui/pages/editmode/edit_mode_info.h"
#include "ui/pages/page_rows.h"
#include "ui/widgets/style/button_defines.h"

namespace KuvoLab {

using namespace PageRows;
using Target = pb::SaveKuvoPose;
using enum ButtonType;
constexpr ButtonState UnSelected = ButtonState::UnSelected, Enable = ButtonState::Enable;

namespace {

constexpr std::string_view kRefreshTimer = "Refresh_DIY_Menu";
constexpr std::string_view kOutlinerTimer = "OVER_VIEW_REFRESH";

constexpr pb::ImportAssetType kActorImports[] = {pb::Kuvo_Actor, pb::MMD_Actor, pb::Vriod_Actor,
                                                 pb::CC_Actor,   pb::Daz_Actor, pb::Xps_Actor};
constexpr pb::ImportAssetType kPropImports[] = {pb::Kuvo_Prop, pb::FBX_Prop, pb::OBJ_Prop, pb::GLTF_Prop, pb::GLB_Prop};
constexpr pb::ImportAssetType kSceneImports[] = {pb::Kuvo_Scene, pb::FBX_Scene, pb::OBJ_Scene};

// The folder is the enum value's own name, so Prop and "lamp" give "/self/Prop/lamp.bytes" below
// the data folder. Renaming a value in the message definition would therefore also change where
// items are looked for.
std::string ItemPath(Target::OperTarget kind, const std::string& name) {
    return DataFolder().string() + "/self/" + Target::OperTarget_Name(kind) + "/" + name + ".bytes";
}

// Turns a target into the word that OnRootBtnClick compares with, for example Preposing into
// "preposing". This lets a list be rebuilt by repeating the root click.
std::string KindWord(Target::OperTarget kind) {
    std::string word = Target::OperTarget_Name(kind);
    // Taken as unsigned char because std::tolower is undefined for negative values other than EOF,
    // which a plain char can hold.
    std::ranges::transform(word, word.begin(), [](unsigned char c) { return std::tolower(c); });
    return word;
}

/// Sends an operation on the background picture of the camera with that number; the end of editing names none.
void SendQuad(pb::QuadOperation::OperType type, std::optional<int> index, const std::string& picture = {}) {
    pb::QuadOperation request;
    request.set_opertype(type);
    request.set_quadtype(pb::BackGround);
    // Camera 0 is a real number and is still sent. Leaving out the index is a separate case, used
    // when editing ends.
    if (index) request.set_index(*index);
    if (!picture.empty()) request.set_texpath(picture);
    Queue(pb::Command::QuadOperation, request);
}

}  // namespace

// ---- Own items

BMDiyInfo::BMDiyInfo() {
    EventManager::AddEventListener(Clicks(evtKey), this, &BMDiyInfo::OnRootBtnClick);
    EventManager::AddEventListener(Clicks(quadKey), this, &BMDiyInfo::OnQuadBtnClick);
    EventManager::AddEventListener(Clicks(diyActorEvtKey), this, &BMDiyInfo::OnDiyActorBtnClick);
    EventManager::AddEventListener(Clicks(diyEvtKey), this, &BMDiyInfo::OnDiyBtnClick);
    EventManager::AddEventListener(Clicks(diyImportEvtKey), this, &BMDiyInfo::OnDiyImportBtnClick);
    EventManager::AddEventListener(Clicks(diyOperKey), this, &BMDiyInfo::OnDiyOperBtnClick);
    EventManager::AddEventListener(Clicks(diyImportOperKey), this, &BMDiyInfo::OnDiyImportOperBtnClick);
}

// Own items come first, then the imported ones in the order of the given types. The own ones are
// looked up by operTarget, so callers set it before calling. An empty span, as for quads, lists
// own items alone.
std::vector<ButtonParams> BMDiyInfo::Items(std::span<const pb::ImportAssetType> imported) const {
    const Ref<ArchiveCom> archive = World::Com<ArchiveCom>();
    std::vector<ButtonParams> buttons;
    for (const auto& [name, thumbnail] : archive->GetLocalDiyFilesWithImage(operTarget)) {
        ButtonParams button = Button(name, ExtendToggle, UnSelected, diyEvtKey, name, &ButtonDefines::mainUIHugeButton);
        button.imageBytes = thumbnail;
        buttons.push_back(std::move(button));
    }
    for (const pb::ImportAssetType type : imported) {
        for (const auto& [name, icon] : archive->GetLocalImportedDiyFilesWithImage(type)) {
            // An imported item is known by name and type together, so both travel in the
            // parameter. OnDiyImportBtnClick reads them back by position, name first.
            ButtonParams button = Button(name, ExtendToggle, UnSelected, diyImportEvtKey,
                                         std::vector<std::any>{name, type}, &ButtonDefines::mainUIHugeButton);
            button.imageBytes = icon;
            buttons.push_back(std::move(button));
        }
    }
    if (buttons.empty()) return EmptyShelf();
    return buttons;
}

void BMDiyInfo::OnRootBtnClick(bool on, const std::any& parameter) {
    // Closed before the new row is built, so switching off or an unknown word leaves nothing open.
    Remove(2);
    if (!on) return;
    const std::string kind = Text(parameter);
    if (kind == "actor") {
        // An actor gets one more step than the other kinds. The first button is handled by
        // BMDiyActorInfo through its own key, the second opens the list in row 3, and operTarget
        // changes only when that list is opened.
        Refresh(2, std::vector<ButtonParams>{Labelled("新建角色", ExtendToggle, UnSelected, BMDiyActorInfo::evtKey),
                                             Labelled("角色列表", ExtendToggle, UnSelected, diyActorEvtKey)});
    } else if (kind == "prop") {
        operTarget = Target::Prop;
        Refresh(2, Items(kPropImports));
    } else if (kind == "scene") {
        operTarget = Target::Scene;
        Refresh(2, Items(kSceneImports));
    } else if (kind == "quad") {
        operTarget = Target::Quad;
        Refresh(2, Items({}));
    } else if (kind == "preposing") {
        operTarget = Target::Preposing;
        Refresh(2, Items({}));
    }
}

void BMDiyInfo::OnDiyActorBtnClick(bool on, const std::any&) {
    Remove(3);
    if (!on) return;
    operTarget = Target::Actor;
    Refresh(3, Items(kActorImports));
}

void BMDiyInfo::OnDiyBtnClick(bool on, const std::any& name) {
    if (!on) {
        // Without a path OnDiyOperBtnClick returns at once, so a late click on load or delete
        // cannot act on an item that is no longer chosen.
        path.reset();
        Remove(OperRow());
        return;
    }
    path = Text(name);
    Refresh(OperRow(), std::vector<ButtonParams>{Labelled("加载", SingleButton, Enable, diyOperKey),
                                                 Labelled("删除", SingleButton, Enable, diyOperKey)});
}

void BMDiyInfo::OnDiyImportBtnClick(bool on, const std::any& item) {
    // The pointer form of any_cast gives null for another type instead of throwing, so a parameter
    // of the wrong shape is ignored.
    const auto* pair = std::any_cast<std::vector<std::any>>(&item);
    if (!pair || pair->size() != 2) return;
    assetName = Text(pair->front());
    assetType = static_cast<pb::ImportAssetType>(Number(pair->back()));
    if (!on) {
        Remove(OperRow());
        return;
    }
    Refresh(OperRow(), std::vector<ButtonParams>{Labelled("加载", SingleButton, Enable, diyImportOperKey),
                                                 Labelled("删除", SingleButton, Enable, diyImportOperKey)});
}

void BMDiyInfo::OnDiyOperBtnClick(bool, const std::any& parameter) {
    if (!path) return;
    const std::string label = Text(parameter);
    if (label == "加载") {
        TappedFeedback(label);
        LoadItem();
    } else if (label == "删除") {
        pb::SaveKuvoPose request;
        request.set_opertarget(operTarget);
        // The path is put into the request before the choice is dropped below. Once path is reset,
        // a second click on delete does nothing.
        request.set_opertype(Target::Delete);
        // The store deletes by file, and only inside itself.
        request.set_path(ItemPath(operTarget, *path));
        Queue(pb::Command::SaveKuvoPose, request);
        path.reset();
        // The deletion is only queued, so the list is read again after a delay. Repeating the root
        // click with "prop" refills the prop list. For an actor it brings back the row with the
        // two buttons, from which the list can be opened.
        GlobalTimeCom::RunOnce(std::string(kRefreshTimer), 50,
                               [this] { OnRootBtnClick(true, std::any(KindWord(operTarget))); });
    }
}

// Reads the item's file to learn which figures it uses, loads those, and only then asks for the
// item itself. It needs path to be set, which OnDiyOperBtnClick checks.
void BMDiyInfo::LoadItem() {
    const std::string file = ItemPath(operTarget, *path);
    const std::optional<pb::DIYNode> item = ProtocalTools::ReadMsgFromFile<pb::DIYNode>(file);
    if (!item) {
        Feedback("无法读取：" + *path);
        return;
    }
    std::vector<std::string> actors;
    for (const std::string& id : item->ids()) {
        // Picks the figures by their prefix and takes each once: "ch_a", "x_b", "ch_a" leaves just
        // "ch_a".
        if (id.starts_with("ch_") && std::ranges::find(actors, id) == actors.end()) actors.push_back(id);
    }
    pb::LoadKuvoPose request;
    // The two messages have separate enums and the cast carries over the bare number, so their
    // values have to stay in step.
    request.set_opertarget(static_cast<pb::LoadKuvoPose::OperTarget>(operTarget));
    request.set_id(*path);
    request.set_path(file);
    // Holds its own copy of the request, because it may run from a load callback after this method
    // has returned.
    const auto send = [request] {
        Queue(pb::Command::LoadKuvoPose, request);
        GlobalTimeCom::RunOnce(std::string(kOutlinerTimer), 50, [] { EventManager::Post(UIEvent::OVER_VIEW_REFRESH); });
    };
    if (actors.empty()) {
        send();
        return;
    }
    // Each figure's own package is loaded too, not only its drives, clothes and faces: in a new session nothing else
    // has brought it, and the item would be built without it.
    const auto left = std::make_shared<size_t>(actors.size());
    // The shared counter outlives this method. With two figures the first answer takes it from 2
    // to 1 and the second to 0, which sends the request. This relies on one answer per figure: if
    // one stays away, the item is not loaded. The counter is a plain number, so the answers must
    // not arrive on several threads at once.
    for (const std::string& id : actors) {
        LoadFigure(id, [left, send](const std::string&) {
            if (--*left == 0) send();
        });
    }
}

void BMDiyInfo::OnDiyImportOperBtnClick(bool, const std::any& parameter) {
    if (!assetName) return;
    const std::string label = Text(parameter);
    const Ref<ArchiveCom> archive = World::Com<ArchiveCom>();
    if (label == "加载") {
        archive->LoadImportedDiyAsset(assetType, *assetName);
    } else if (label == "删除") {
        archive->DeleteImportedAssetByName(assetType, *assetName);
    }
    // Here the list is rebuilt directly after the call, without the timer used for own items.
    OnRootBtnClick(true, std::any(KindWord(operTarget)));
}

void BMDiyInfo::OnQuadBtnClick(bool, const std::any& parameter) {
    // The parameter joins the action and the camera number, so "加载背景_3" splits into "加载背景" and 3.
    // A label with an underscore of its own would break this. The number is required even for
    // "退出", whose route does not use it.
    const std::vector<std::string> pieces = Split(Text(parameter), "_");
    if (pieces.size() < 2) return;
    const std::optional<int> number = platform::TryParse<int>(pieces[1]);
    if (!number) return;
    static constexpr LabelRoute<BMDiyInfo, int> kRoutes[] = {
        {"加载背景",
         [](BMDiyInfo&, int camera) {
             // The camera number is copied into the callback, since the user may take a while to
             // choose. An empty path means no picture was picked, and the background stays as it
             // is.
             platform::Device::Get().gallery->PickImage([camera](const std::string& picked) {
                 if (picked.empty()) return;
                 Log("Image path: {}", picked);
                 SendQuad(pb::QuadOperation::Add, camera, picked);
             });
         }},
        {"复位背景", [](BMDiyInfo&, int camera) { SendQuad(pb::QuadOperation::Reset, camera); }},
        {"删除背景", [](BMDiyInfo&, int camera) { SendQuad(pb::QuadOperation::Delete, camera); }},
        {"水平翻转", [](BMDiyInfo&, int camera) { SendQuad(pb::QuadOperation::ReverseX, camera); }},
        {"垂直翻转", [](BMDiyInfo&, int camera) { SendQuad(pb::QuadOperation::ReverseY, camera); }},
        {"退出",
         [](BMDiyInfo&, int) {
             EventManager::Post(UIEvent::MAIN_UI_LOCK_MENU, false);
             Remove(5);
             SendQuad(pb::QuadOperation::EndEdit, std::nullopt);
         }},
    };
    if (const auto* route = FindRoute(kRoutes, pieces[0])) route->run(*this, *number);
}

// ---- A new character

BMDiyActorInfo::BMDiyActorInfo() {
    EventManager::AddEventListener(Clicks(evtKey), this, &BMDiyActorInfo::OnRootBtnClick);
    EventManager::AddEventListener(Clicks(subkey), this, &BMDiyActorInfo::OnSubBtnClick);
}

void BMDiyActorInfo::OnRootBtnClick(bool on, const std::any&) {
    Remove(3);
    // Counted up on closing as well as on opening. Icon answers still under way then carry an
    // older number and can no longer open rows.
    ++build_;
    const Ref<KuvoLabManager> manager = GameModel::GetController<KuvoLabManager>();
    if (!on || !manager || !manager->_labView) return;
    struct Build {
        OrderedMap<std::string, ButtonParams> buttons;
        size_t answered = 0;
    };
    // Shared by the icon callbacks, which may come after this method has returned. The buttons are
    // keyed by icon path because that is what an answer brings back.
    const auto build = std::make_shared<Build>();
    for (const auto& [label, id] : actDic) {
        // A body whose id contains "vriod" has its icon in that folder, any other in "cc". An id
        // "vriod_a" gives "icon/ch/ch_cp02/vriod/vriod_a.png".
        const std::string folder = id.find("vriod") != std::string_view::npos ? "vriod" : "cc";
        const std::string icon = "icon/ch/ch_cp02/" + folder + "/" + std::string(id) + ".png";
        build->buttons.emplace(icon, Button(std::string(label), ExtendToggle, Enable, subkey, std::string(id),
                                            &ButtonDefines::mainUIHugeButton2));
    }
    const int opening = build_;
    // Icons are requested only after all buttons have been entered. The callback compares with the
    // number of buttons, so an answer arriving early would otherwise meet too small a total and
    // open the rows too soon.
    for (const auto& [icon, button] : build->buttons) {
        LabAssetsTools::GetIcon(icon, [this, build, opening](const std::string& path, const Bytes& png) {
            if (auto found = build->buttons.find(path); found != build->buttons.end()) {
                found.value().imageBytes.assign(png.begin(), png.end());
            }
            // The answer is counted before either check, whether or not its path matched a button.
            // With three bodies the first two answers return here and the third builds the rows,
            // unless the page has been closed or opened again since.
            if (++build->answered < build->buttons.size() || opening != build_) return;
            std::vector<ButtonParams> bodies;
            for (const auto& [key, body] : build->buttons) bodies.push_back(body);
            Refresh(3, std::move(bodies));
            Refresh(4, std::vector<ButtonParams>{
                           Labelled("生成", SingleButton, UnSelected, subkey, &ButtonDefines::mainUIToggleColor)});
        });
    }
}

void BMDiyActorInfo::OnSubBtnClick(bool on, const std::any& parameter) {
    const std::string choice = Text(parameter);
    // The bodies and the create button share one key and are told apart by the parameter.
    // Switching a body off is ignored, so the last one switched on stays chosen.
    if (choice != "生成") {
        if (on) defaultSelectPath = choice;
        return;
    }
    const std::string id = defaultSelectPath;
    const std::string library = LabAssetsTools::GetRelativePathById(id, "ch", true);
    if (library.empty()) {
        Feedback("素材库中没有：" + id);
        return;
    }
    // The callback captures nothing from the page and works with the id it is handed, so it does
    // not depend on the page or on a later choice.
    LabAssetsTools::AddLabAssets(library, [](const std::string&, const std::string& file, const std::string& bodyId) {
        // The edit service takes the body from the loaded packages, so it is loaded before the stage opens.
        if (!World::Com<AssetsCom>()->LoadAsset(bodyId, file)) return;
        pb::DiyActorOperation request;
        request.set_opertype(pb::DiyActorOperation::BeginEdit);
        request.set_operstr(bodyId);
        Queue(pb::Command::DiyActorOperation, request);
        EditModeInfo::RefreshMenusWhenEditing(true);
    });
}

}  // namespace KuvoLab
