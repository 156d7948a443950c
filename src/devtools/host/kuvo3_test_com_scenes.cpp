// The scene files of the host simulator: the local scene, the autosaves, the scratch scene and the comic-page slots.

#include <ctime>
#include <random>

#include "common/tools/scene_file_guard.h"
#include "core/bus/protocal_tools.h"
#include "core/events/editor_events.h"
#include "core/events/event_manager.h"
#include "core/events/model_event.h"
#include "devtools/host/kuvo3_test_com.h"
#include "messages/Painting.pb.h"
#include "messages/Resources.pb.h"
#include "platform/device/folders.h"
#include "platform/device/screen.h"
#include "platform/graphics/texture.h"
#include "platform/image/codecs.h"
#include "platform/runtime/clock.h"
#include "scene/archive/archive_com.h"
#include "ui/editor_keys.h"
#include "ui/panels/artwork/kuvo_lab_archive_com.h"
#include "ui/panels/unsaved_work/unsaved_work_prompt.h"

namespace KuvoLab {
namespace {

constexpr size_t kAutoSavesKept = 11;

/// "d-HH-mm" in local time: "5-09-07" for the 5th at 09:07.
std::string AutoSaveName(std::time_t now) {
    std::tm local{};
    localtime_r(&now, &local);
    return fmt::format("{}-{:02}-{:02}", local.tm_mday, local.tm_hour, local.tm_min);
}

void QueueLoad(const pb::LoadKuvoScene& request) { ProtocalTools::QueueProtocal(pb::Command::LoadKuvoScene, request); }

/// A load of the file when there is one, else of a new empty scene with `archiveId`. False when the file exists but
/// cannot be read: then the load names the file, which the engine refuses and answers with an empty scene.
bool PrepareLoad(const std::filesystem::path& path, const std::string& archiveId, pb::LoadKuvoScene& request,
                 pb::KuvoScene& scene) {
    request.set_archiveuuid(archiveId);
    if (!std::filesystem::exists(path)) return true;
    Log("KuvoTestCom Load Exist Archive : {}", path.string());
    request.set_path(path.string());
    if (!SceneFileGuard::Read(path, scene)) return false;
    request.set_archiveuuid(scene.archiveuuid());
    return true;
}

}  // namespace

std::string Kuvo3TestCom::NewArchiveId() { return std::to_string(std::uniform_int_distribution(1, 9999)(archiveIds_)); }

void Kuvo3TestCom::SeedArchiveIds(uint32_t seed) { archiveIds_.seed(seed); }

void Kuvo3TestCom::QueueSave(const std::string& path, const std::string& archiveId, std::optional<SaveOutcome> told) {
    pb::SaveKuvoScene request;
    request.set_path(path);
    request.set_archiveuuid(archiveId);
    ProtocalTools::QueueProtocal(pb::Command::SaveKuvoScene, request);
    if (told) savesUnanswered_.emplace_back(path, std::move(*told));
}

// The engine makes the packages of the scene ready before it builds it, whoever asks for the load.
void Kuvo3TestCom::LoadKuvoScene() {
    pb::LoadKuvoScene request;
    pb::KuvoScene scene;
    if (!PrepareLoad(scenePath, NewArchiveId(), request, scene))
        Tell(fmt::format("场景文件无法读取：{}", scenePath.filename().string()));
    fileLoadAsked_ = !request.path().empty();
    QueueLoad(request);
}

void Kuvo3TestCom::LoadMarkedScene(KuvoLabArchiveCom& store) {
    if (store.CurrentArchive()) store.LoadArchive(store.GetCurrentArchiveName());
}

void Kuvo3TestCom::LoadNewScene() {
    pb::LoadKuvoScene request;
    request.set_archiveuuid(NewArchiveId());
    QueueLoad(request);
}

void Kuvo3TestCom::ReplaceWorkThen(std::string action, std::function<void()> replace) {
    UnsavedWorkPrompt::AskThen(std::move(action), std::move(replace));
}

void Kuvo3TestCom::SaveKuvoScene() {
    if (!SceneFileGuard::MayWrite(scenePath)) return;
    // A save by key is told where the user looks, named as the file is known beside the data folder.
    const std::string name = (scenePath.parent_path().filename() / scenePath.filename()).string();
    const auto save = [this, name] {
        // The engine writes only into a folder that is there.
        std::filesystem::create_directories(scenePath.parent_path());
        QueueSave(scenePath.string(), {}, SaveOutcome{"已保存本地场景：" + name, "本地场景保存失败：" + name});
    };
    // The file keeps the work saved into it last; another work takes its place only once the user has said so.
    const Ref<ArchiveCom> archives = World::Com<ArchiveCom>();
    if (std::filesystem::exists(scenePath) && archives && fileWork_ != archives->DocumentsLoaded()) {
        return UnsavedWorkPrompt::AskToOverwrite(fmt::format("{} 保存着另一个作品。\n要用当前作品覆盖它吗？", name),
                                                 fmt::format("未覆盖，{} 保持原样", name), save);
    }
    save();
}

std::string Kuvo3TestCom::AutoSaveFolder() const { return DataFolder().string() + "/self//KuvoScene/tmp/"; }

void Kuvo3TestCom::AutoSaveKuvoScene() {
    const std::string folder = AutoSaveFolder();
    std::filesystem::create_directories(folder);
    const std::time_t now = platform::Clock::WallSeconds();
    QueueSave(folder + AutoSaveName(now) + ".kuvo3D", std::to_string(now), SaveOutcome{"自动保存完成", "自动保存失败"});
    std::vector<std::filesystem::path> saves;  // "*.kuvo3D"
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.is_regular_file() && entry.path().extension() == ".kuvo3D") saves.push_back(entry.path());
    }
    if (saves.size() < kAutoSavesKept) return;
    // The oldest goes. Names have no leading zero in the day, so their order is not that of their age.
    const auto oldest = std::ranges::min_element(
        saves, {}, [](const std::filesystem::path& path) { return std::filesystem::last_write_time(path); });
    std::filesystem::remove(*oldest);
}

std::filesystem::path Kuvo3TestCom::TmpScenePath() const { return DataFolder() / "Tmp" / "TmpKuvoScene.kuvo3d"; }

std::filesystem::path Kuvo3TestCom::MangaScenePath(int index) const {
    return fmt::format("{}/Tmp/M_{}.kuvo3d", DataFolder().string(), index);
}

std::filesystem::path Kuvo3TestCom::MangaPicPath(int index) const {
    return fmt::format("{}/Tmp/Pic_{}.png", DataFolder().string(), index);
}

void Kuvo3TestCom::LoadTmpScene() {
    pb::LoadKuvoScene request;
    pb::KuvoScene scene;
    if (!PrepareLoad(TmpScenePath(), NewArchiveId(), request, scene)) {
        Tell(fmt::format("场景文件无法读取：{}", TmpScenePath().filename().string()));
    }
    QueueLoad(request);
}

void Kuvo3TestCom::SaveTmpScene() {
    if (!SceneFileGuard::MayWrite(TmpScenePath())) return;
    std::filesystem::create_directories(TmpScenePath().parent_path());
    QueueSave(TmpScenePath().string(), {});
}

void Kuvo3TestCom::SaveManga() {
    if (!SceneFileGuard::MayWrite(MangaScenePath(saveIndex))) return;
    Log("Save Manga : M_{}", saveIndex);
    QueueSave(MangaScenePath(saveIndex).string(), std::to_string(saveIndex));
}

void Kuvo3TestCom::LoadManga(int index) {
    pb::LoadKuvoScene request;
    pb::KuvoScene scene;
    if (!PrepareLoad(MangaScenePath(index), std::to_string(index), request, scene)) {
        Tell(fmt::format("场景文件无法读取：{}", MangaScenePath(index).filename().string()));
    } else if (!request.path().empty()) {
        Log("Archive UUID : {}, nodes : {}", scene.archiveuuid(), scene.nodes_size());
    }
    QueueLoad(request);
    EventManager::Post(LayerEvent::SHOW_SCENE_GIZMO, true);
}

void Kuvo3TestCom::SaveMangaPic() {
    pb::CapturePainting request;
    const float side = 2.0f * static_cast<float>(Screen::Get().size.x);
    request.mutable_size()->set_width(side);
    request.mutable_size()->set_height(side);
    request.set_shottype(pb::CapturePainting::To2D);
    request.set_path(MangaPicPath(saveIndex).string());
    ProtocalTools::QueueProtocal(pb::Command::CapturePainting, request);
    Log("截图保存 : {}", request.path());
}

Shared<Texture> Kuvo3TestCom::LoadSaveFilePic(int index) const {
    if (index < 0 || index > saveIndexMax) return nullptr;
    const std::filesystem::path path = MangaPicPath(index);
    if (!std::filesystem::exists(path)) return nullptr;
    return MakeShared<Texture2D>(LoadImage(path));
}

void Kuvo3TestCom::CreateNewManga() { StartRoutine(NewManga()); }

void Kuvo3TestCom::PreMangaIndex() { StartRoutine(LoadIndexManga(std::max(saveIndex - 1, 0))); }

void Kuvo3TestCom::AddMangaIndex() { StartRoutine(LoadIndexManga(std::min(saveIndex + 1, saveIndexMax))); }

// The page being left is captured and saved into its own slot before the next one comes.
Routine Kuvo3TestCom::NewManga() { return SwitchManga(std::nullopt); }

Routine Kuvo3TestCom::LoadIndexManga(int index) { return SwitchManga(index); }

Routine Kuvo3TestCom::SwitchManga(std::optional<int> index) {
    SaveMangaPic();
    co_await EndOfFrame();
    co_await EndOfFrame();
    SaveManga();
    co_await EndOfFrame();
    if (index) {
        saveIndex = *index;
        LoadManga(*index);
    } else {
        ++saveIndex;
        ++saveIndexMax;
        QueueLoad({});
        EventManager::Post(LayerEvent::SHOW_SCENE_GIZMO, true);
    }
    co_await EndOfFrame();
    co_await EndOfFrame();
    co_await EndOfFrame();
    EventManager::Post(MODEL_EVENT::UPDATE_VIEWMODE, pb::SetViewMode::Camera);
}

void Kuvo3TestCom::DumpScene(const pb::KuvoScene& scene) {
    Log("************** SaveKuvoSceneDone ****************");
    Log("UUID : {}", scene.archiveuuid());
    for (const std::string& id : scene.ids()) Log("Resource ID : {}", id);
    for (const pb::ArchiveNode& node : scene.nodes()) {
        Log("Node[{}] ==> Resource ID : {} Type : {}", node.name(), node.id(), pb::NodeType_Name(node.type()));
    }
    Log("************** End ****************");
}

}  // namespace KuvoLab
