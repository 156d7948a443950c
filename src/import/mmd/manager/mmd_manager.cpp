#include "import/mmd/manager/mmd_manager.h"

#include <fstream>

#include "actor/rig/ik/ik_component.h"
#include "animation/keys/anim_com.h"
#include "animation/timeline/time_line_com.h"
#include "animation/timeline/time_line_track_node.h"
#include "common/models/anim_model.h"
#include "common/tools/zip_wrapper.h"
#include "core/events/editor_events.h"
#include "core/events/event_manager.h"
#include "core/events/ui_event.h"
#include "core/scenes/scene_com.h"
#include "core/world/go_entity.h"
#include "core/world/ring.h"
#include "core/world/world.h"
#include "import/mmd/manager/mmd_archive_names.h"
#include "import/mmd/manager/mmd_cache_model.h"
#include "import/mmd/manager/mmd_model_files.h"
#include "import/mmd/manager/toon_character_controller.h"
#include "import/models/pmx_model_loader.h"
#include "import/motion/mmd_vmd_camera_load.h"
#include "import/motion/tolvane_player.h"
#include "import/service/import_words.h"
#include "import/service/model_import_com.h"
#include "import/vmd/cut_motion_notice.h"
#include "import/vmd/vmd_reader.h"
#include "messages/Resources.pb.h"
#include "platform/audio/audio_clip.h"
#include "platform/base/scoped.h"
#include "platform/base/text.h"
#include "platform/device/device.h"
#include "platform/humanoid/animator.h"
#include "platform/ik/biped_ik.h"
#include "platform/ik/full_body_ik.h"
#include "platform/io/files.h"
#include "platform/io/zip.h"
#include "platform/rendering/camera.h"
#include "render/layers/layer_com.h"
#include "scene/archive/archive_com.h"
#include "scene/assets/assets_com.h"
#include "scene/props/archive_prop.h"

namespace KuvoLab {
namespace {

namespace fs = std::filesystem;

void Pick(std::vector<std::string> types, std::function<void(const fs::path&)> picked) {
    Device& device = Device::Get();
    // Asked for and checked as the device wants it; the picker itself tells whether a file was chosen.
    device.system->RequestStoragePermission();
    device.system->CheckStoragePermission();
    device.filePicker->Pick({.types = std::move(types)}, [picked = std::move(picked)](const std::string& path) {
        if (!path.empty()) picked(path);
    });
}

/// Logs what went wrong or what is missing, and says it on screen: in a person's words where `inWords` gives them,
/// else as the log has it.
void Tell(const std::string& text, const std::string& inWords = {}) {
    LogError("{}", text);
    EventManager::Post(UIEvent::SHOW_TIPS, inWords.empty() ? text : inWords);
}

/// Why a file of the cache, or one picked, could not be read, as the screen says it after its name: the words that
/// the reader's reason has, else that it is gone or damaged. `shown` names it; `what` is what it could not become.
std::string UnreadInWords(const fs::path& file, const std::string& shown, std::string_view what,
                          const std::string& reason) {
    if (std::string inWords = RefusalInWords(shown, reason); !inWords.empty()) return inWords;
    std::error_code ignored;
    if (!fs::exists(file, ignored)) return fmt::format("“{}”{}：文件已经不在了，请重新导入它", shown, what);
    return fmt::format("“{}”{}：文件已损坏，或者不是这里能读取的格式。请用制作它的软件重新导出", shown, what);
}

/// The same refusal for a model that is in the list already, as the other lists say it.
std::string InTheListInWords(const std::string& name) { return fmt::format("“{}”已在列表中，没有再次导入", name); }

/// Unpacks every entry inside `folder`; an entry whose name leads out of it is left out. False when the archive
/// cannot be read or is too large to unpack, with the reason in `failure`; then nothing that it brought stays, nor the
/// folder unless it was there.
bool Unpack(const fs::path& archive, const fs::path& folder, std::string& failure, std::vector<std::string>& leftOut) {
    std::error_code ignored;
    const bool existed = fs::exists(folder, ignored);
    std::vector<fs::path> written;
    try {
        ZipReader reader(archive);
        ReadNamesAsItsModelsAsk(reader);
        reader.CheckUnpacking(folder);
        UnpackMeter meter(reader, folder);
        fs::create_directories(folder);
        for (const ZipEntry& entry : reader.Entries()) {
            std::string why;
            const std::optional<fs::path> target = ZipWrapper::EntryTarget(folder, entry.name, why);
            if (!target) {
                LogWarning("{} is left out of {}", why, archive.string());
                leftOut.push_back(std::move(why));
                continue;
            }
            if (entry.IsFolder()) {
                fs::create_directories(*target);
                continue;
            }
            fs::create_directories(target->parent_path());
            reader.Unpack(entry, *target, meter);
            written.push_back(*target);
        }
        return true;
    } catch (const std::exception& error) {
        LogCurrentException();
        if (!existed) fs::remove_all(folder, ignored);
        for (const fs::path& file : written) fs::remove(file, ignored);
        failure = error.what();
        return false;
    }
}

/// Whether `folder` holds, at the place that `file` has below `building`, a file of the same content.
bool HoldsTheSameFile(const fs::path& folder, const fs::path& building, const fs::path& file) {
    const fs::path twin = folder / file.lexically_relative(building);
    std::error_code error;
    const auto size = fs::file_size(file, error);
    if (error || fs::file_size(twin, error) != size || error) return false;
    std::ifstream a(file, std::ios::binary), b(twin, std::ios::binary);
    constexpr size_t kChunk = 1 << 16;
    std::vector<char> left(kChunk), right(kChunk);
    while (a && b) {
        a.read(left.data(), kChunk);
        b.read(right.data(), kChunk);
        if (a.gcount() != b.gcount() || !std::equal(left.begin(), left.begin() + a.gcount(), right.begin())) {
            return false;
        }
    }
    return a.eof() && b.eof();
}

/// Says on screen, and in the log, what came in and where the page lists it.
void Say(const std::string& text) {
    Log("{}", text);
    EventManager::Post(UIEvent::SHOW_TIPS, text);
}

/// What the page's list of a cache folder is called: 额外功能 › MMD › 列表 › that.
std::string_view ListOf(const fs::path& cacheFolder) {
    if (cacheFolder == MMDModel::VMD_PATH()) return "动画";
    if (cacheFolder == MMDModel::CAM_VMD_PATH()) return "镜头";
    if (cacheFolder == MMDModel::MMD_VOICE_PATH()) return "音频";
    return "角色";
}

void SayImported(const std::string& name, const fs::path& cacheFolder) {
    Say(fmt::format("已导入“{}”：在 额外功能 › MMD › 列表 › {} 里", name, ListOf(cacheFolder)));
}

/// Loads a model of the list and puts it where a figure or prop from the library would stand, or says on screen why
/// it does not come.
Routine LoadAndTell(MMDNode node) {
    Ref<GoEntity> entity;
    std::string fault;
    co_await MMDManager::LoadPMD(node, &entity, &fault);
    if (!entity) {
        const std::string reason = fault.empty() ? node.modelPath + " could not be loaded" : fault;
        co_return Tell(reason, UnreadInWords(node.modelPath, node.modelName, "无法添加到场景", reason));
    }
    AssetsCom::PlaceAsAdded(entity);
}

/// Stretches the timeline and its play range to reach a motion's last frame, counted at the motion players' rate:
/// timeline frame f shows the motion's frame f × that rate / the timeline's.
void CoverMotionFrame(int lastMotionFrame) {
    const double lastFrame =
        static_cast<double>(std::max(lastMotionFrame, 0)) * AnimCom::frameRate() / TolvanePlayer::FPS();
    AnimCom::CoverFrame(CeilToInt(lastFrame - 1e-6));
}

/// Gives the model's animation the player that the timeline drives; the animation is added when missing.
void BindMotionPlayer(SceneObject& model, Ref<TolvanePlayer> player) {
    Ref<AnimCom> animation = model.GetComponent<AnimCom>();
    if (!animation) {
        animation = model.AddComponent<AnimCom>();
        animation->BindGlobalEvent();
        animation->BindEvent();
    }
    animation->mmd_vmd = std::move(player);
}

/// How a figure stands before a motion is put on it: its turn and its parent's, and whether its IK solvers run.
struct Stance {
    Ref<Transform> parent;
    Quat parentRotation, rotation;
    bool fullBodyOn = false, bipedOn = false;

    explicit Stance(SceneObject& model)
        : parent(model.GetTransform().Parent()), rotation(model.GetTransform().LocalRotation()) {
        if (parent) parentRotation = parent->Rotation();
        if (const Ref<IKComponent> ik = model.GetComponentInChildren<IKComponent>(Inactive::Include)) {
            fullBodyOn = ik->fik && ik->fik->IsEnabled();
            bipedOn = ik->ik && ik->ik->IsEnabled();
        }
    }

    void Restore(SceneObject& model) const {
        if (parent) parent->SetRotation(parentRotation);
        model.GetTransform().SetLocalRotation(rotation);
        if (const Ref<IKComponent> ik = model.GetComponentInChildren<IKComponent>(Inactive::Include)) {
            if (ik->fik) ik->fik->SetEnabled(fullBodyOn);
            if (ik->ik) ik->ik->SetEnabled(bipedOn);
        }
    }
};

/// Sets the motion up on every MMD model of the scene, one after the other, stopped, for the timeline to drive. A
/// model that fails ends the round there, and the screen says why; the figure stands again as it stood before.
Routine PlayOnEveryModel(std::string path) {
    bool told = false;
    // A hidden figure takes the dance too, and dances with the others once she is shown.
    for (const Ref<MMDComponent>& marker : SceneObject::FindAll<MMDComponent>(Inactive::Include)) {
        if (!marker) continue;
        SceneObject& model = marker->GetObject();
        const Stance before(model);
        // Motions are read already turned to face +z, as the figures stand, so the model is set square to its
        // figure: the dance plays the way the figure faces, towards the camera as she comes in, or towards another
        // figure once she has been turned to face her.
        model.GetTransform().SetLocalRotation(Quat{});
        try {
            co_await MMDManager::PutMotionOn(model, path);
        } catch (const RefusedMotion& refusal) {
            LogError("{}", refusal.what());
            if (marker) before.Restore(model);
            co_return EventManager::Post(UIEvent::SHOW_TIPS, refusal.onScreen);
        } catch (const std::exception& failure) {
            // A figure deleted while its motion was read is left out; the others still get the motion.
            if (!marker) {
                LogCurrentException();
                continue;
            }
            before.Restore(model);
            // Any other failure ends the round, and the person hears why.
            co_return Tell(failure.what(),
                           UnreadInWords(path, fs::path(path).filename().string(), "无法作为动画读取", failure.what()));
        }
        // Each figure reads the file again; a cut one is told of once.
        const Ref<TolvanePlayer> player = model.GetComponent<TolvanePlayer>();
        if (!std::exchange(told, true) && player->GetVMDReader()) TellIfCut(player->GetVMDReader()->RawVMD(), path);
    }
}

/// Whether `path` names an entry directly in the cache `folder`, and not one elsewhere by "..", by a link or by a
/// path of its own: only such entries are ever removed. Logs the refusal.
bool IsCached(const fs::path& folder, const fs::path& path, std::string_view kind) {
    const fs::path name = path.has_filename() ? path.filename() : path.parent_path().filename();
    const std::optional<fs::path> inside = TryConfinePath(folder, name.string());
    if (inside && fs::weakly_canonical(*inside) == fs::weakly_canonical(path)) return true;
    LogError("{} is no {} of the cache", path.string(), kind);
    return false;
}

bool IsSameFile(const fs::path& a, const fs::path& b) {
    std::error_code ignored;
    return fs::weakly_canonical(a, ignored) == fs::weakly_canonical(b, ignored);
}

/// Whether a figure of the scene dances the motion in `file`, which a saved work reads again when it is opened. A
/// figure on a hidden layer, or hidden by herself, is still in the work.
bool SceneDances(const fs::path& file) {
    const std::vector<Ref<TolvanePlayer>> players = SceneObject::FindAll<TolvanePlayer>(Inactive::Include);
    return std::ranges::any_of(players, [&](const Ref<TolvanePlayer>& player) {
        return player && !player->MotionFile().empty() && IsSameFile(player->MotionFile(), file);
    });
}

/// Whether a clip of the timeline plays the sound in `file`, which a saved work reads again when it is opened.
bool TimelinePlays(const fs::path& file) {
    const TimeLineTrackNode* track = World::Com<TimeLineCom>()->GetTrack(-1, pb::SoundTrack);
    if (!track) return false;
    return std::ranges::any_of(track->GetData().clips(), [&](const auto& entry) {
        pb::AudioClipExt audio;
        return entry.value().clipdata().UnpackTo(&audio) && IsSameFile(audio.clippath(), file);
    });
}

}  // namespace

void MMDManager::BindEvent() {
    EventManager::AddEventListener(MMDEvent::IMPORT_MMD, this, &MMDManager::ImportModel);
    // The load outlives the event, so the manager runs it.
    EventManager::AddEventListener(MMDEvent::LOAD_PMD, this,
                                   [this](const MMDNode& node) { StartRoutine(LoadAndTell(node)); });
    EventManager::AddEventListener(MMDEvent::DELETE_PMD, this, &MMDManager::DeletePMD);
    EventManager::AddEventListener(MMDEvent::IMPORT_VMD, this, &MMDManager::ImportVMD);
    EventManager::AddEventListener(MMDEvent::LOAD_VMD, this, &MMDManager::LoadVMD);
    EventManager::AddEventListener(MMDEvent::DELETE_VMD, this, &MMDManager::DeleteVMD);
    EventManager::AddEventListener(MMDEvent::IMPORT_CAM_VMD, this, &MMDManager::ImportCamVMD);
    EventManager::AddEventListener(MMDEvent::LOAD_CAM_VMD, this, &MMDManager::LoadCamVMD);
    EventManager::AddEventListener(MMDEvent::DELETE_CAM_VMD, this, &MMDManager::DeleteCamVMD);
    EventManager::AddEventListener(MMDEvent::IMPORT_MMD_VOICE, this, &MMDManager::ImportMMDVoice);
    EventManager::AddEventListener(MMDEvent::LOAD_MMD_VOICE, this, &MMDManager::LoadMMDVoice);
    EventManager::AddEventListener(MMDEvent::DELETE_MMD_VOICE, this, &MMDManager::DeleteMMDVoice);
    if (const Ref<SceneCom> scenes = World::Com<SceneCom>()) {
        scenes->preLoadScene.Add(this, [this](const std::string&) { OnScenesLoaded(); });
    }
}

// ---- Imports ----

void MMDManager::ImportModel() {
    Pick({"*/*", "zip", "pmx", "pmd"}, [this](const fs::path& picked) { ImportModelFile(picked); });
}

void MMDManager::ImportVMD() {
    Pick({"*/*", "zip", "vmd", "vmx"},
         [this](const fs::path& picked) { ImportFlatFile(picked, MMDModel::VMD_PATH(), true); });
}

void MMDManager::ImportCamVMD() {
    Pick({"*/*", "zip", "vmd", "vmd"},
         [this](const fs::path& picked) { ImportFlatFile(picked, MMDModel::CAM_VMD_PATH(), true); });
}

void MMDManager::ImportMMDVoice() {
    Pick({"*/*", "mp3", "ogg", "wav"},
         [this](const fs::path& picked) { ImportFlatFile(picked, MMDModel::MMD_VOICE_PATH(), false); });
}

void MMDManager::ImportModelFile(const fs::path& picked) {
    Log("Vexa成功加载文件{}", picked.string());
    // Archives made on some desktops end in ".ZIP", and the picker keeps the file's own spelling.
    const bool isArchive = Contains(ToLower(picked.extension().string()), "zip");
    if (!isArchive && !MMDModel::IsModelFile(picked)) {
        return Tell(fmt::format("{} is no MMD model: pick a .pmx, .pmd or .zip file", picked.filename().string()),
                    fmt::format("“{}”不是MMD模型，没有导入：请选择.pmx、.pmd或.zip文件", picked.filename().string()));
    }
    const std::string name = picked.stem().string();
    // A base name of "", "." or ".." would unpack into the cache itself, or above it.
    const std::optional<fs::path> folder = TryConfinePath(MMDModel::MMD_PATH(), name);
    if (name.empty() || !folder || name.find_first_of("/\\") != std::string::npos) {
        return Tell(
            fmt::format("The name \"{}\" names no folder of its own", picked.filename().string()),
            fmt::format("“{}”的名字不能用作文件夹名，没有导入：请给文件换个名字后重试", picked.filename().string()));
    }
    if (!isArchive) return ImportLooseModel(picked, *folder);
    Log("解压目标目录{} 文件名:{}", folder->string(), name);
    // Unpacked apart and named only once it is whole, as a loose model is copied.
    const fs::path building = folder->parent_path() / (std::string(MMDModel::kBuildingPrefix) + name);
    std::error_code ignored;
    fs::remove_all(building, ignored);
    const ScopeExit removeBuilding([&] { fs::remove_all(building, ignored); });
    std::string failure;
    std::vector<std::string> leftOut;
    const bool unpacked = Unpack(picked, building, failure, leftOut);
    Log("正在解压{}", picked.string());
    if (!unpacked) {
        const std::string reason =
            fmt::format("The archive {} could not be unpacked: {}", picked.filename().string(), failure);
        return Tell(reason, RefusalOnScreen(picked, reason));
    }
    ModelImportCom::TellUntaken(picked.filename().string(), leftOut);

    const std::vector<fs::path> models = MMDModel::ModelFilesIn(building);
    for (const fs::path& model : models) Log("查找到pmx{}", model.string());
    if (models.empty()) {
        return Tell(fmt::format("The archive {} holds no PMX or PMD model", picked.filename().string()),
                    fmt::format("“{}”里没有PMX或PMD模型，没有导入：请把模型和它的图片一起压缩后重试",
                                picked.filename().string()));
    }
    std::vector<std::pair<std::string, std::vector<std::string>>> untaken;
    for (const fs::path& model : models) {
        try {
            untaken.emplace_back(model.filename().string(), UntakenMmdModelTextures(model));
        } catch (const std::exception& failure) {
            // Such a model is refused, with the reason, when it is loaded from the list.
            LogWarning("The pictures of {} could not be listed: {}", model.string(), failure.what());
        }
    }
    const bool named = std::ranges::any_of(models, [&](const fs::path& model) { return model.stem() == name; });
    fs::path target = named ? *folder : folder->parent_path() / models.front().stem();
    // Another figure whose model file has the name of one in the list keeps the archive's name; the same archive
    // again is that figure once more.
    if (!named && fs::exists(target)) {
        if (HoldsTheSameFile(target, building, models.front())) {
            return Tell(fmt::format("{} is in the list already", target.filename().string()),
                        InTheListInWords(target.filename().string()));
        }
        target = *folder;
    }
    if (fs::exists(target)) {
        return Tell(fmt::format("{} is in the list already", target.filename().string()),
                    InTheListInWords(target.filename().string()));
    }
    fs::rename(building, target);
    if (target != *folder) Log("Folder renamed to: {}", target.string());
    EventManager::Post(MMDEvent::REFRESH_MMD_VIEW);
    if (const std::optional<fs::path> listed = MMDModel::ModelFileOf(target))
        SayImported(listed->stem().string(), MMDModel::MMD_PATH());
    // What a model came without is said last, so that it stays on screen.
    for (const auto& [model, pictures] : untaken) ModelImportCom::TellUntaken(model, pictures);
}

void MMDManager::ImportLooseModel(const fs::path& picked, const fs::path& folder) {
    if (fs::exists(folder)) {
        return Tell(fmt::format("{} is in the list already", picked.stem().string()),
                    InTheListInWords(picked.stem().string()));
    }
    // The folder is made apart and named only once it holds the model and its pictures.
    const fs::path building =
        folder.parent_path() / (std::string(MMDModel::kBuildingPrefix) + folder.filename().string());
    std::error_code ignored;
    fs::remove_all(building, ignored);
    fs::create_directories(building);
    std::vector<std::string> untaken;
    try {
        fs::copy_file(picked, building / picked.filename());
        untaken = CopyMmdModelTextures(picked, building);
    } catch (const std::exception& failure) {
        fs::remove_all(building, ignored);
        const std::string reason =
            fmt::format("{} could not be imported: {}", picked.filename().string(), failure.what());
        return Tell(reason, UnreadInWords(picked, picked.filename().string(), "没有导入", reason));
    }
    fs::rename(building, folder);
    EventManager::Post(MMDEvent::REFRESH_MMD_VIEW);
    SayImported(picked.stem().string(), MMDModel::MMD_PATH());
    // What the model came without is said last, so that it stays on screen.
    ModelImportCom::TellUntaken(picked.filename().string(), untaken);
}

void MMDManager::ImportFlatFile(const fs::path& picked, const fs::path& cacheFolder, bool logFolder) {
    const fs::path target = cacheFolder / picked.filename();
    if (logFolder) Log("{}", picked.parent_path().string());
    Log("mmd读取{}", target.string());
    // The motion lists show ".vmd" files only: anything else copied there could be neither seen nor deleted.
    const bool isMotionCache = cacheFolder == MMDModel::VMD_PATH() || cacheFolder == MMDModel::CAM_VMD_PATH();
    if (isMotionCache && ToLower(picked.extension().string()) != ".vmd") {
        return Tell(fmt::format("“{}”不是VMD动作文件，没有导入：请选择.vmd文件", picked.filename().string()));
    }
    fs::create_directories(cacheFolder);
    if (fs::exists(target)) return Tell(fmt::format("“{}”已在列表中，没有再次导入", target.filename().string()));
    // Written beside and renamed: a copy that breaks off would leave a cut file in the list, which could neither be
    // played nor imported again.
    const std::string name = picked.filename().string();
    Bytes content;
    try {
        content = ReadFile(picked);
    } catch (const std::exception& failure) {
        const std::string reason = fmt::format("{} could not be imported: {}", name, failure.what());
        return Tell(reason, UnreadInWords(picked, name, "没有导入", reason));
    }
    try {
        WriteFile(target, content);
    } catch (const std::exception& failure) {
        return Tell(fmt::format("{} could not be copied into the cache: {}", name, failure.what()),
                    fmt::format("“{}”没有导入：设备存储写不进去，可能空间不足。请腾出空间后重试", name));
    }
    EventManager::Post(MMDEvent::REFRESH_MMD_VIEW);
    SayImported(target.filename().string(), cacheFolder);
}

// ---- Loads ----

Routine MMDManager::LoadPMD(MMDNode node, Ref<GoEntity>* entity, std::string* fault) {
    if (entity) *entity = nullptr;
    Log("收到加载MMD事件，路径{}", node.modelPath);
    Ref<Transform> root;
    std::string why;
    co_await PMXModelLoader::LoadPMXModel(node.modelPath, root, why);
    // A model that could not be built registers nothing.
    if (!root) {
        if (fault) *fault = why;
        co_return;
    }
    const Ref<GoEntity> registered = Register(root->GetObject(), node.modelPath, AssetsCom::kNewIndex, ModelKind::Any);
    if (!registered && fault) *fault = node.modelPath + " could not be put into the scene";
    // The model arrives frames after the request, so nothing else tells the host's outliner of it, actor or prop.
    if (registered) World::Com<ArchiveCom>()->SceneSnapshot();
    if (entity) *entity = registered;
}

Ref<GoEntity> MMDManager::LoadPMDNow(const std::string& path, int index, ModelKind kind) {
    Log("收到加载MMD事件，路径{}", path);
    const Ref<Transform> root = PMXModelLoader::LoadPMXModelNow(path, nullptr, true);
    return root ? Register(root->GetObject(), path, index, kind) : nullptr;
}

Ref<GoEntity> MMDManager::Register(SceneObject& model, const std::string& path, int index, ModelKind kind) {
    AssetsCom& assets = *World::Com<AssetsCom>();
    const Ref<Animator> animator = model.GetComponent<Animator>();
    const bool isHuman = animator && animator->IsHuman();
    if (kind == ModelKind::Actor && !isHuman) {
        LogError("{} was an actor, but holds no humanoid now", path);
        model.Destroy();
        return nullptr;
    }
    if (!isHuman || kind == ModelKind::Prop) {
        if (!isHuman) LogError("创建角色失败，该模型不是人类");
        const Ref<GoEntity> prop = assets.AddPropWithGameobj(model, model.name, index);
        if (!prop) return nullptr;
        if (const Ref<ArchiveProp> archive = prop->GetObject().GetComponent<ArchiveProp>()) {
            archive->importPath = path;
            archive->isImported = true;
        }
        return prop;
    }
    model.AddComponent<MMDComponent>();
    // No package has the model, so the actor is known by its file, which a saved scene imports again.
    const Ref<GoEntity> actor = assets.AddActorWithGameObject(model, "@" + path, index, true);
    if (const Ref<IKComponent> ik = model.GetComponentInChildren<IKComponent>(Inactive::Include)) {
        ik->isMMD = true;
        ik->OnFKUpdate();
        if (ik->fik) ik->fik->weight = 0;
        const Ref<ToonCharacterController> toon = ik->GetObject().AddComponent<ToonCharacterController>();
        AutoSetupCharacterGameObject(toon.Get());
    }
    return actor;
}

void MMDManager::LoadVMD(const MMDNode& node) {
    Log("加载的动画路径为{}", node.modelPath);
    if (SceneObject::FindAll<MMDComponent>(Inactive::Include).empty()) {
        return Tell(fmt::format("场景里还没有MMD角色，动画“{}”无处可加：请先添加角色", node.modelName));
    }
    StartRoutine(PlayOnEveryModel(node.modelPath));
}

Routine MMDManager::PutMotionOn(Ref<SceneObject> model, std::filesystem::path file) {
    if (!model) throw Error("There is no figure to put {} on", file.string());
    if (const Ref<IKComponent> ik = model->GetComponentInChildren<IKComponent>(Inactive::Include)) {
        if (ik->fik) ik->fik->SetEnabled(false);
        if (ik->ik) ik->ik->SetEnabled(false);
    }
    Ref<TolvanePlayer> player = model->GetComponent<TolvanePlayer>();
    if (!player) player = model->AddComponent<TolvanePlayer>();
    BindMotionPlayer(*model, player);
    // A dance plays at the rate it was made at, so that it keeps time with its song; the timeline maps its own
    // frames onto the motion's when it is paused or dragged.
    TolvanePlayer::SetFPS(static_cast<int>(TolvanePlayer::DefaultFPS));
    // The timeline goes round its play range and takes the dance along: a dance that ends before the range holds its
    // last pose, as dragging the playhead there shows it, rather than starting again on its own.
    player->IsLoop = false;
    co_await player->PlayAsync(std::move(file));
    player->Pause();
    player->Stop();
    CoverMotionFrame(player->LastFrame());
    // The figure takes the dance's pose at the frame that the timeline shows, as a move of the playhead would, rather
    // than standing at rest until the playhead moves; not while the timeline plays, whose playback has the rig then.
    const Ref<AnimCom> animation = model->GetComponent<AnimCom>();
    if (animation && !TimeLineCom::isPlaying()) {
        animation->OnStartDrag();
        animation->PlayWithFrame(static_cast<float>(AnimModel::Instance().TimeLine_Frame));
        animation->OnEndDrag();
    }
}

void MMDManager::LoadCamVMD(const MMDNode& node) {
    const Ref<Camera> camera = World::Com<LayerCom>()->cameraMain();
    if (!camera) {
        LogError("There is no main camera to move");
        return;
    }
    Transform& view = camera->GetTransform();
    // A new scene forgets the placement, so the first load there saves it again: the camera must never go into a
    // rig with nothing to come back to, or deleting the rig would take the camera with it.
    if (isFirstLoad || !hasSavedCamera_) {
        tempCamParent = view.Parent();
        tempCamPos = view.Position();
        tempCamQua = view.Rotation();
        // A camera motion sets the lens as well, frame by frame.
        tempCamFieldOfView = camera->fieldOfView;
        hasSavedCamera_ = true;
        isFirstLoad = false;
    }
    std::vector<Ref<MMD_VmdCameraLoad>> stopped;
    for (const Ref<MMD_VmdCameraLoad>& other : SceneObject::FindAll<MMD_VmdCameraLoad>()) {
        if (other->IsEnabled()) stopped.push_back(other);
        other->SetEnabled(false);
    }
    // A hidden figure still dances on the timeline, and a saved work brings her camera motion back with her.
    const std::vector<Ref<MMDComponent>> models = SceneObject::FindAll<MMDComponent>(Inactive::Include);
    if (models.empty()) return Tell("目前必须先有角色");
    // The camera follows a figure's motion clock, so it takes the first figure that dances; with none, everything stays
    // as it was. A player may be there without a motion, when the only motion put on it was refused.
    const auto dances = [](const Ref<MMDComponent>& model) {
        const Ref<TolvanePlayer> player = model->GetComponent<TolvanePlayer>();
        return player && player->GetVMDReader();
    };
    const auto dancer = std::ranges::find_if(models, dances);
    if (dancer == models.end()) {
        return Tell(fmt::format("角色“{}”还没有动画，镜头“{}”要跟着动画走：请先添加动画", models.front()->GetName(),
                                node.modelName));
    }
    // A camera motion that cannot be read changes nothing but what the screen says: the one that carried the view
    // carries it on.
    const auto refuse = [&](const std::exception& failure) {
        for (const Ref<MMD_VmdCameraLoad>& other : stopped) {
            if (other) other->SetEnabled(true);
        }
        Tell(failure.what(), UnreadInWords(node.modelPath, node.modelName, "无法作为镜头读取", failure.what()));
    };
    const Ref<TolvanePlayer> player = (*dancer)->GetComponent<TolvanePlayer>();
    Bytes data;
    try {
        data = ReadFile(node.modelPath);
    } catch (const std::exception& failure) {
        return refuse(failure);
    }
    BindMotionPlayer(player->GetObject(), player);

    const std::string centreName = node.modelName + "_MMD_CAM";
    Ref<SceneObject> centre = SceneObject::Find(centreName);
    const bool madeCentre = !centre;
    if (madeCentre) centre = SceneObject::Create(centreName);
    centre->GetTransform().SetPosition({});
    centre->GetTransform().SetRotation(Quat{});
    Ref<MMD_VmdCameraLoad> loader = centre->GetComponentInChildren<MMD_VmdCameraLoad>(Inactive::Include);
    if (!loader) {
        const Ref<SceneObject> holder = SceneObject::Create(node.modelName + "_Parent");
        holder->GetTransform().SetParent(&centre->GetTransform(), Keep::Local);
        loader = holder->AddComponent<MMD_VmdCameraLoad>();
    }
    Transform& rig = loader->GetTransform();
    rig.SetLocalPosition({});
    rig.SetLocalRotation(Quat{});

    const Ref<Transform> viewParent = view.Parent();
    const Pose viewPose = view.WorldPose();
    view.SetParent(&rig, Keep::World);
    view.SetLocalPosition({});
    view.SetLocalRotation(Quat{});

    loader->MainCamera = camera;
    loader->MMD_model = player->GetTransform();
    loader->CameraCenter = &centre->GetTransform();
    loader->player = player;
    loader->mmd_data = std::move(data);
    loader->file = node.modelPath;
    loader->SetEnabled(true);
    // The camera is baked from the motion's start; the figure, and the camera that follows its clock, then show the
    // frame that the playhead is on again.
    const int shown = player->FrameNumber();
    const ScopeExit backToThePlayhead([&] {
        player->Stop();
        player->JumpToFrame(shown);
    });
    player->JumpToFrame(0);
    try {
        loader->init();
    } catch (const std::exception& failure) {
        // A motion that cannot be baked must not keep the main camera inside its rig.
        loader->SetEnabled(false);
        view.SetParent(viewParent, Keep::World);
        view.SetWorldPose(viewPose);
        if (madeCentre) centre->Destroy();
        return refuse(failure);
    }
    ride_ = loader;
    rideClock_ = player;
    // The camera follows the dance's clock past the dance's end, and its last shot must be within the play range too.
    CoverMotionFrame(loader->frameCount() - 1);
}

void MMDManager::LoadMMDVoice(const MMDNode& node) {
    StartRoutine([path = node.modelPath, name = node.modelName]() -> Routine {
        // Requested as a local address. The decoder goes by the file's content, so "song.MP3" is heard as the MP3
        // that it is.
        auto loading = AudioClip::Load("file:///" + path);
        Shared<AudioClip> clip;
        std::string failure;
        try {
            clip = co_await loading;
        } catch (const std::exception& error) {
            failure = error.what();
        }
        // The list shows any file of the sound folder, so the person is told when one is no sound.
        if (!clip) co_return Tell(fmt::format("“{}”无法作为音频读取，没有加到时间线：{}", name, failure));
        TimeLineTrackNode* track = World::Com<TimeLineCom>()->AddTrack(-1, "Audio", pb::SoundTrack);
        if (!track) co_return Tell(fmt::format("没有音轨可放“{}”", name));
        pb::KuvoTimeLineClip data;
        data.set_clipname(fs::path(path).stem().string());
        data.set_begin(TimeLineCom::currentTime());
        data.set_end(data.begin() + clip->Length());
        pb::AudioClipExt audio;
        audio.set_clippath(path);
        data.mutable_clipdata()->PackFrom(audio);
        track->AddClip(std::move(data), true, std::move(clip));
    });
}

// ---- Deletes ----

void MMDManager::DeletePMD(const MMDNode& node) {
    Device::Get().system->RequestStoragePermission();
    if (node.modelDir) {
        if (!IsCached(MMDModel::MMD_PATH(), *node.modelDir, "model")) return;
        // The scene keeps no copy of the model, so deleting its files now would lose the figure from the saved work.
        if (ModelImportCom::SceneUsesFilesIn(*node.modelDir)) {
            return Tell(
                fmt::format("“{}”还在场景里，没有删除：保存的作品要用它，请先把它从场景里删掉", node.modelName));
        }
        if (fs::exists(*node.modelDir)) fs::remove_all(*node.modelDir);
    }
    EventManager::Post(MMDEvent::REFRESH_MMD_VIEW);
}

void MMDManager::DeleteVMD(const MMDNode& node) {
    if (!IsCached(MMDModel::VMD_PATH(), node.modelPath, "motion")) return;
    // The figure dances on from memory, but the saved work reads the dance from this file.
    if (SceneDances(node.modelPath)) {
        return Tell(fmt::format("“{}”还在场景里的角色身上，没有删除：保存的作品要用它", node.modelName));
    }
    if (fs::exists(node.modelPath)) fs::remove(node.modelPath);
    EventManager::Post(MMDEvent::REFRESH_MMD_VIEW);
}

void MMDManager::DeleteCamVMD(const MMDNode& node) {
    if (!IsCached(MMDModel::CAM_VMD_PATH(), node.modelPath, "camera motion")) return;
    const Ref<SceneObject> centre = SceneObject::Find(node.modelName + "_MMD_CAM");
    // The rig goes at the end of the frame; until then it must not set the lens that is given back here.
    if (centre) {
        for (const Ref<MMD_VmdCameraLoad>& loader :
             centre->GetComponentsInChildren<MMD_VmdCameraLoad>(Inactive::Include))
            loader->SetEnabled(false);
    }
    if (centre) {
        GiveViewBack(centre->GetTransform());
        centre->Destroy();
    }
    if (fs::exists(node.modelPath)) fs::remove(node.modelPath);
    EventManager::Post(MMDEvent::REFRESH_MMD_VIEW);
}

void MMDManager::DeleteMMDVoice(const MMDNode& node) {
    if (!IsCached(MMDModel::MMD_VOICE_PATH(), node.modelPath, "sound")) return;
    if (TimelinePlays(node.modelPath)) {
        return Tell(fmt::format("“{}”还在时间线上，没有删除：保存的作品要用它，请先从时间线上删掉它", node.modelName));
    }
    EventManager::Post(AudioEvent::CLEAR_AUDIO_CLIP);
    if (fs::exists(node.modelPath)) fs::remove(node.modelPath);
    EventManager::Post(MMDEvent::REFRESH_MMD_VIEW);
}

void MMDManager::GiveViewBack(const Transform& rig) {
    // Only the motion that carries the view gives it back: the view rides one motion at a time, and deleting another
    // from the list must neither take it off the one it rides nor undo where the person has put it since.
    const Ref<Camera> camera = World::Com<LayerCom>()->cameraMain();
    if (!camera || !camera->GetTransform().IsChildOf(&rig)) return;
    Transform& transform = camera->GetTransform();
    if (hasSavedCamera_) {
        transform.SetParent(tempCamParent, Keep::World);
        transform.SetPosition(tempCamPos);
        transform.SetRotation(tempCamQua);
        camera->fieldOfView = tempCamFieldOfView;
    }
    // Whatever was saved, the view outlives the rig; where it stood is kept.
    if (transform.IsChildOf(&rig)) transform.SetParent(nullptr, Keep::World);
}

void MMDManager::Update() {
    // The camera motion keeps time with her dance. Once she is deleted or replaced it has no clock but its own, and
    // would carry the view on by itself, where the person could neither stop nor move it.
    if (!ride_ || rideClock_) return;
    const Ref<MMD_VmdCameraLoad> ride = std::exchange(ride_, nullptr);
    ride->SetEnabled(false);
    GiveViewBack(ride->CameraCenter ? *ride->CameraCenter : ride->GetTransform());
}

void MMDManager::OnScenesLoaded() {
    // The saved parent belonged to the scene that goes: putting the camera back under it would lose the camera.
    hasSavedCamera_ = false;
    tempCamParent = nullptr;
}

}  // namespace KuvoLab
