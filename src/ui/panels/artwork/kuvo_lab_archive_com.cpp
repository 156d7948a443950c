#include "ui/panels/artwork/kuvo_lab_archive_com.h"

#include <system_error>

#include "core/boot/boot.h"
#include "core/bus/protocal_tools.h"
#include "core/events/event_manager.h"
#include "core/scenes/scene_com.h"
#include "core/undo/oper_stack_com.h"
#include "messages/ordered_map.h"
#include "platform/device/folders.h"
#include "platform/io/files.h"
#include "platform/io/preferences.h"
#include "platform/math/scalar.h"
#include "scene/archive/archive_com.h"
#include "scene/prefabs/prefab_com.h"
#include "ui/widgets/helpers/typed_text.h"
#include "viewport/shortcuts/editor_panels.h"

namespace KuvoLab {

namespace {

template <class Map>
std::vector<std::string> KeysOf(const Map& map) {
    std::vector<std::string> keys;
    keys.reserve(static_cast<size_t>(map.size()));
    for (const auto& entry : map) keys.push_back(entry.key());
    return keys;
}

template <class Map>
bool Holds(const Map& map, std::string_view key) {
    return MapFind(map, key) != nullptr;
}

}  // namespace

bool KuvoLabArchiveCom::IsPlainName(std::string_view name) {
    if (name.empty() || name.size() > kMaxNameBytes || name == "." || name == ".." || name == kCurrent) return false;
    for (const char c : name) {
        if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20) return false;
    }
    return true;
}

void KuvoLabArchiveCom::OnCreate() {
    savePath_ = DataFolder() / "kuvolab_archives";
    std::filesystem::create_directories(savePath_);
    lastEditArtworkName_ = Preferences::GetString(kLastEditKey);
}

std::filesystem::path KuvoLabArchiveCom::PathOf(std::string_view id) const {
    return savePath_ / (std::string(id) + std::string(kExtension));
}

bool KuvoLabArchiveCom::Accepts(std::string_view name) const {
    if (IsPlainName(name)) return true;
    // A very long name is cut for the feedback line; only whole characters are shown.
    const std::string_view shown = FirstWholeCharacters(name, 40);
    return Refuse(fmt::format("名称不可用：{}{}", shown, shown.size() < name.size() ? "…" : ""));
}

bool KuvoLabArchiveCom::Refuse(std::string reason) const {
    EventManager::Tips(reason);
    lastRefusal_ = std::move(reason);
    return false;
}

pb::KuvoLabArchive* KuvoLabArchiveCom::Clip() {
    if (!curInfo.curArkwork || curInfo.curArchive.empty()) return nullptr;
    auto* entry = MapFind(*curInfo.curArkwork->mutable_archives(), curInfo.curArchive);
    return entry ? entry->mutable_value() : nullptr;
}

const pb::KuvoLabArchive* KuvoLabArchiveCom::Clip() const {
    if (!curInfo.curArkwork || curInfo.curArchive.empty()) return nullptr;
    const auto* entry = MapFind(curInfo.curArkwork->archives(), curInfo.curArchive);
    return entry ? &entry->value() : nullptr;
}

pb::KuvoLabLayer3D* KuvoLabArchiveCom::Layer() {
    pb::KuvoLabArchive* clip = Clip();
    if (!clip || curInfo.curLayer.empty()) return nullptr;
    auto* entry = MapFind(*clip->mutable_layers(), curInfo.curLayer);
    return entry ? entry->mutable_value() : nullptr;
}

const pb::KuvoLabLayer3D* KuvoLabArchiveCom::Layer() const {
    const pb::KuvoLabArchive* clip = Clip();
    if (!clip || curInfo.curLayer.empty()) return nullptr;
    const auto* entry = MapFind(clip->layers(), curInfo.curLayer);
    return entry ? &entry->value() : nullptr;
}

std::optional<pb::KuvoLabArtWork> KuvoLabArchiveCom::Read(const std::string& id) const {
    std::optional<pb::KuvoLabArtWork> artwork = ProtocalTools::ReadMsgFromFile<pb::KuvoLabArtWork>(PathOf(id));
    if (!artwork) return artwork;
    // A file may come from elsewhere: what it calls itself inside must not decide where it is written back, and the
    // panels compare each entry's name with the key it is listed under. A scene keeps its id: a copy goes by that of
    // its original until it is saved.
    artwork->set_artworkname(id);
    for (auto& clip : *artwork->mutable_archives()) {
        clip.mutable_value()->set_archivename(clip.key());
        for (auto& layer : *clip.mutable_value()->mutable_layers()) {
            layer.mutable_value()->set_layername(layer.key());
        }
    }
    return artwork;
}

bool KuvoLabArchiveCom::Write(const pb::KuvoLabArtWork& artwork) const {
    if (ProtocalTools::WriteMsgToFile(PathOf(artwork.artworkname()), artwork)) return true;
    return Refuse(fmt::format("作品 {} 保存失败", artwork.artworkname()));
}

bool KuvoLabArchiveCom::AfterEdit() {
    // The change stands in memory even when the file could not take it: the file keeps its last whole state, and the
    // next write that succeeds catches up. Putting the change back would lose what the user did, and a full disk
    // would then refuse even the opening of a scene.
    if (curInfo.curArkwork) Write(*curInfo.curArkwork);
    return true;
}

// ---- Artworks

namespace {

/// The canvas that a new work has just chosen: it has reset the scene, and the page is not open yet, so the choice
/// still waits.
std::optional<pb::Size> PreparedCanvas() {
    const Ref<TestHarness> harness = FindEditorPanel<TestHarness>();
    const std::optional<Vec2Int> canvas = harness ? harness->PreparedCanvas() : std::nullopt;
    if (!canvas) return std::nullopt;
    pb::Size size;
    size.set_width(static_cast<float>(canvas->x));
    size.set_height(static_cast<float>(canvas->y));
    return size;
}

}  // namespace

bool KuvoLabArchiveCom::AddArtWork(const std::string& id) {
    return StartArtWork(id, PreparedCanvas()) && LoadArchive(std::string(kCurrent));
}

bool KuvoLabArchiveCom::StartArtWork(const std::string& id, const std::optional<pb::Size>& canvas) {
    if (!Accepts(id)) return false;
    std::error_code ignored;
    if (std::filesystem::exists(PathOf(id), ignored)) return false;

    // The whole first state is written at once, so that a failure leaves no half-made artwork behind.
    pb::KuvoLabArtWork artwork;
    artwork.set_artworkname(id);
    artwork.set_curarchive("1");
    if (canvas) *artwork.mutable_canvas() = *canvas;
    pb::KuvoLabArchive clip;
    clip.set_archivename("1");
    clip.set_curlayer("1");
    pb::KuvoLabLayer3D layer;
    layer.set_layername("1");
    layer.set_curscene("1");
    pb::KuvoScene scene;
    scene.set_archiveuuid("1");
    scene.set_baseindex(0);
    scene.set_isempty(true);
    MapSet(*layer.mutable_scenes(), "1", std::move(scene));
    MapSet(*clip.mutable_layers(), "1", std::move(layer));
    MapSet(*artwork.mutable_archives(), "1", std::move(clip));
    if (!Write(artwork)) return false;
    return ActiveArtWork(id);
}

bool KuvoLabArchiveCom::ActiveArtWork(const std::string& id) {
    if (!Accepts(id)) return false;
    std::error_code ignored;
    if (!std::filesystem::is_regular_file(PathOf(id), ignored)) return false;
    std::optional<pb::KuvoLabArtWork> artwork = Read(id);
    if (!artwork) {
        EventManager::Tips(fmt::format("作品 {} 无法读取", id));
        return false;
    }

    lastEditArtworkName_ = id;
    Preferences::SetString(kLastEditKey, id);
    curInfo = ClipInfo{std::move(artwork), {}, {}};
    // Each level comes back only when the key it has stored still names an entry; the levels below go with it.
    if (ActiveClip(std::string(kCurrent))) ActiveLayer(std::string(kCurrent));
    return true;
}

bool KuvoLabArchiveCom::CopyArtWork(const std::string& oldId, const std::string& newId) {
    if (!Accepts(oldId) || !Accepts(newId)) return false;
    std::error_code ignored;
    if (!std::filesystem::is_regular_file(PathOf(oldId), ignored) || std::filesystem::exists(PathOf(newId), ignored)) {
        return false;
    }
    std::optional<pb::KuvoLabArtWork> artwork = Read(oldId);
    if (!artwork) return false;
    artwork->set_artworkname(newId);
    return Write(*artwork);
}

bool KuvoLabArchiveCom::DeleteArtWork(const std::string& id) {
    if (!Accepts(id)) return false;
    std::error_code failure;
    if (!std::filesystem::is_regular_file(PathOf(id), failure)) return false;
    if (!std::filesystem::remove(PathOf(id), failure)) {
        LogError("{} could not be deleted: {}", PathOf(id).string(), failure.message());
        EventManager::Tips(fmt::format("作品 {} 删除失败", id));
        return false;
    }
    if (curInfo.curArkwork && curInfo.curArkwork->artworkname() == id) curInfo = ClipInfo{};
    return true;
}

std::string KuvoLabArchiveCom::GetCurrentArtWorkName() const {
    return curInfo.curArkwork ? curInfo.curArkwork->artworkname() : std::string();
}

std::vector<std::string> KuvoLabArchiveCom::GetLocalArtWorkName() const {
    std::vector<std::string> names;
    for (const FolderEntry& entry : ListFolder(savePath_)) {
        if (entry.isFolder || entry.path.extension() != kExtension) continue;
        std::string name = entry.path.stem().string();
        if (IsPlainName(name)) names.push_back(std::move(name));
    }
    return names;
}

bool KuvoLabArchiveCom::LoadLastArchive() {
    const std::string name = Preferences::GetString(kLastEditKey);
    if (name.empty()) return false;
    // An artwork that is gone leaves the one that is open, whose current scene is then loaded.
    ActiveArtWork(name);
    // Saved by key, the work lies in the local scene file while the artwork's scene stays empty: loading that empty
    // scene would put a blank work where the saved one was.
    const pb::KuvoScene* current = CurrentArchive();
    const Ref<TestHarness> harness = FindEditorPanel<TestHarness>();
    if (current && current->isempty() && harness) {
        PrepareCanvas();
        harness->LoadKuvoScene();
        return true;
    }
    return LoadArchive(std::string(kCurrent));
}

// ---- Clips

bool KuvoLabArchiveCom::AddClip(const std::string& id) {
    if (!curInfo.curArkwork || !Accepts(id) || Holds(curInfo.curArkwork->archives(), id)) return false;
    pb::KuvoLabArchive clip;
    clip.set_archivename(id);
    MapSet(*curInfo.curArkwork->mutable_archives(), id, std::move(clip));
    return AfterEdit();
}

bool KuvoLabArchiveCom::ActiveClip(const std::string& id) {
    if (!curInfo.curArkwork) return false;
    const std::string key = id == kCurrent ? curInfo.curArkwork->curarchive() : id;
    if (key.empty() || !Holds(curInfo.curArkwork->archives(), key)) return false;
    curInfo.curArkwork->set_curarchive(key);
    curInfo.curArchive = key;
    // The layer that was current lies in the clip that was; saves must go to a layer of this clip.
    const pb::KuvoLabArchive& clip = *Clip();
    curInfo.curLayer = Holds(clip.layers(), clip.curlayer()) ? clip.curlayer() : std::string();
    return AfterEdit();
}

bool KuvoLabArchiveCom::CopyClip(const std::string& oldId, const std::string& newId) {
    if (!curInfo.curArkwork || !Accepts(newId)) return false;
    const auto* source = MapFind(curInfo.curArkwork->archives(), oldId);
    if (!source || Holds(curInfo.curArkwork->archives(), newId)) return false;
    pb::KuvoLabArchive copy = source->value();
    copy.set_archivename(newId);
    MapSet(*curInfo.curArkwork->mutable_archives(), newId, std::move(copy));
    return AfterEdit();
}

bool KuvoLabArchiveCom::DeleteClip(const std::string& id) {
    if (!curInfo.curArkwork || !Holds(curInfo.curArkwork->archives(), id)) return false;
    MapErase(*curInfo.curArkwork->mutable_archives(), id);
    if (curInfo.curArchive == id) {
        curInfo.curArkwork->set_curarchive("");
        curInfo.curArchive.clear();
        curInfo.curLayer.clear();
    }
    return AfterEdit();
}

std::string KuvoLabArchiveCom::GetCurrentClipName() const { return Clip() ? curInfo.curArchive : std::string(); }

std::optional<std::vector<std::string>> KuvoLabArchiveCom::GetLocalClipsName() const {
    if (!curInfo.curArkwork) return std::nullopt;
    return KeysOf(curInfo.curArkwork->archives());
}

// ---- 3D layers

bool KuvoLabArchiveCom::AddLayer(const std::string& id) {
    pb::KuvoLabArchive* clip = Clip();
    if (!clip || !Accepts(id) || Holds(clip->layers(), id)) return false;
    pb::KuvoLabLayer3D layer;
    layer.set_layername(id);
    MapSet(*Clip()->mutable_layers(), id, std::move(layer));
    return AfterEdit();
}

bool KuvoLabArchiveCom::ActiveLayer(const std::string& id) {
    const pb::KuvoLabArchive* clip = Clip();
    if (!clip) return false;
    const std::string key = id == kCurrent ? clip->curlayer() : id;
    if (key.empty() || !Holds(clip->layers(), key)) return false;
    Clip()->set_curlayer(key);
    curInfo.curLayer = key;
    return AfterEdit();
}

bool KuvoLabArchiveCom::CopyLayer(const std::string& oldId, const std::string& newId) {
    const pb::KuvoLabArchive* clip = Clip();
    if (!clip || !Accepts(newId)) return false;
    const auto* source = MapFind(clip->layers(), oldId);
    if (!source || Holds(clip->layers(), newId)) return false;
    pb::KuvoLabLayer3D copy = source->value();
    copy.set_layername(newId);
    MapSet(*Clip()->mutable_layers(), newId, std::move(copy));
    return AfterEdit();
}

bool KuvoLabArchiveCom::DeleteLayer(const std::string& id) {
    const pb::KuvoLabArchive* clip = Clip();
    if (!clip || !Holds(clip->layers(), id)) return false;
    MapErase(*Clip()->mutable_layers(), id);
    if (curInfo.curLayer == id) {
        Clip()->set_curlayer("");
        curInfo.curLayer.clear();
    }
    return AfterEdit();
}

std::string KuvoLabArchiveCom::GetCurrentLayerName() const { return Layer() ? curInfo.curLayer : std::string(); }

std::optional<std::vector<std::string>> KuvoLabArchiveCom::GetLayersNameOfCurrentClip() const {
    const pb::KuvoLabArchive* clip = Clip();
    if (!clip) return std::nullopt;
    return KeysOf(clip->layers());
}

// ---- Saved scenes

bool KuvoLabArchiveCom::AddArchive(const std::string& id) {
    const pb::KuvoLabLayer3D* layer = Layer();
    if (!layer || !Accepts(id) || Holds(layer->scenes(), id)) return false;
    pb::KuvoScene scene;
    scene.set_archiveuuid(id);
    scene.set_baseindex(0);
    scene.set_isempty(true);
    MapSet(*Layer()->mutable_scenes(), id, std::move(scene));
    return AfterEdit();
}

bool KuvoLabArchiveCom::LoadArchive(const std::string& id) {
    const pb::KuvoLabLayer3D* layer = Layer();
    if (!layer) return false;
    const std::string key = id == kCurrent ? layer->curscene() : id;
    const auto* entry = key.empty() ? nullptr : MapFind(layer->scenes(), key);
    if (!entry) return false;

    Layer()->set_curscene(key);
    AfterEdit();
    PrepareCanvas();

    // The same way in as a scene that the host opens: its packages first, out of any edit mode, and the painting
    // follows its camera.
    const auto held = std::make_shared<pb::KuvoScene>(entry->value());
    World::Com<ArchiveCom>()->ReadyPackages(*held, [held] {
        SceneCom::Get()->LoadSceneSync(std::string(kDefaultScene), [held] {
            if (const Ref<PrefabCom> prefabs = World::Com<PrefabCom>()) prefabs->AbandonEditMode();
            const Ref<ArchiveCom> archives = World::Com<ArchiveCom>();
            archives->isLoadCam = true;
            archives->LoadArchive(*held);
        });
    });
    return true;
}

bool KuvoLabArchiveCom::SaveArchive(const std::string& id) {
    lastRefusal_.clear();
    if (!Layer()) return Refuse("没有打开的图层，无法保存");
    if (!Accepts(id)) return false;
    const Ref<SceneCom> scenes = World::Com<SceneCom>();
    const Ref<ArchiveCom> archives = World::Com<ArchiveCom>();
    if ((scenes && scenes->IsLoading()) || (archives && (archives->IsLoading() || archives->IsWaitingForPackages()))) {
        return Refuse("场景读取中，请稍后保存");
    }
    pb::KuvoScene scene = archives->GetCurrentSceneInfo();
    scene.set_archiveuuid(id);
    MapSet(*Layer()->mutable_scenes(), id, std::move(scene));
    // A save answers for its file: the user is told when it could not be written, and hears of no success then.
    if (!Write(*curInfo.curArkwork)) return false;
    if (const Ref<OperStackCom> history = World::Com<OperStackCom>()) history->MarkSaved();
    return true;
}

bool KuvoLabArchiveCom::CopyArchive(const std::string& oldId, const std::string& newId) {
    const pb::KuvoLabLayer3D* layer = Layer();
    if (!layer || !Accepts(newId)) return false;
    const auto* source = MapFind(layer->scenes(), oldId);
    if (!source || Holds(layer->scenes(), newId)) return false;
    // The copy goes by the id of its original until it is saved under its own.
    pb::KuvoScene copy = source->value();
    MapSet(*Layer()->mutable_scenes(), newId, std::move(copy));
    return AfterEdit();
}

bool KuvoLabArchiveCom::DeleteArchive(const std::string& id) {
    const pb::KuvoLabLayer3D* layer = Layer();
    if (!layer || !Holds(layer->scenes(), id)) return false;
    pb::KuvoLabLayer3D& changed = *Layer();
    MapErase(*changed.mutable_scenes(), id);
    if (changed.curscene() == id) changed.set_curscene("");
    return AfterEdit();
}

std::string KuvoLabArchiveCom::GetCurrentArchiveName() const {
    const pb::KuvoLabLayer3D* layer = Layer();
    return layer ? layer->curscene() : std::string();
}

void KuvoLabArchiveCom::PrepareCanvas() const {
    if (!curInfo.curArkwork || !curInfo.curArkwork->has_canvas()) return;
    const int width = ToInt(curInfo.curArkwork->canvas().width());
    const int height = ToInt(curInfo.curArkwork->canvas().height());
    // A file from elsewhere may hold any numbers; a page needs both sides.
    if (width <= 0 || height <= 0) return;
    if (const Ref<TestHarness> harness = FindEditorPanel<TestHarness>()) {
        harness->SetOpenPaintingMsgByRestart(width, height);
    }
}

bool KuvoLabArchiveCom::HoldsNothing() const {
    if (!curInfo.curArkwork || curInfo.curArkwork->archives_size() != 1) return false;
    const pb::KuvoLabArchive& clip = curInfo.curArkwork->archives(0).value();
    if (clip.layers_size() != 1) return false;
    const pb::KuvoLabLayer3D& layer = clip.layers(0).value();
    if (layer.scenes_size() != 1) return false;
    const pb::KuvoScene& scene = layer.scenes(0).value();
    return scene.isempty() && scene.nodes_size() == 0;
}

const pb::KuvoScene* KuvoLabArchiveCom::CurrentArchive() const {
    const pb::KuvoLabLayer3D* layer = Layer();
    const auto* entry = layer && !layer->curscene().empty() ? MapFind(layer->scenes(), layer->curscene()) : nullptr;
    return entry ? &entry->value() : nullptr;
}

std::optional<std::vector<std::string>> KuvoLabArchiveCom::GetArchivesNameOfCurrentLayer() const {
    const pb::KuvoLabLayer3D* layer = Layer();
    if (!layer) return std::nullopt;
    return KeysOf(layer->scenes());
}

}  // namespace KuvoLab
