#include "common/tools/zip_wrapper.h"
#include "common/utils/hierarchy.h"
#include "core/bus/protocal_tools.h"
#include "core/events/event_manager.h"
#include "core/events/ui_event.h"
#include "core/layers.h"
#include "import/mmd/manager/mmd_cache_model.h"
#include "import/mmd/manager/mmd_model_files.h"
#include "import/mmd/model/mmd_model.h"
#include "import/models/pmx_model_loader.h"
#include "import/service/arrival_size.h"
#include "import/service/import_words.h"
#include "import/service/model_import_com.h"
#include "messages/Operation.pb.h"
#include "messages/import_asset_names.h"
#include "platform/base/scoped.h"
#include "platform/device/folders.h"
#include "platform/io/files.h"
#include "platform/io/path_text.h"
#include "platform/model_import/model_importer.h"
#include "platform/rendering/renderer.h"
#include "platform/runtime/worker.h"
#include "scene/archive/archive_com.h"
#include "scene/assets/assets_com.h"
#include "scene/props/archive_prop.h"

namespace Kuvo3 {
namespace {

void SendDone(pb::ImportModelDone::DoneMessage message, const std::string& mark) {
    Log("AM : {}", mark);
    pb::ImportModelDone done;
    done.set_message(message);
    done.set_assetmark(mark);
    ProtocalTools::SendProtocal(pb::Command::ImportModelDone, done);
}

/// Tells the host and the screen why a model was refused: the answer itself has no room for a reason. It comes just
/// before the `WrongModel` answer. The host hears the reader's own reason; the screen says it in a person's words.
void SendFault(const std::filesystem::path& file, const std::string& reason) {
    pb::CatchedError error;
    error.set_errcode(ModelImportCom::kRefusedError);
    error.set_errmsg(reason);
    ProtocalTools::SendProtocal(pb::Command::CatchedError, error);
    const std::string onScreen = RefusalOnScreen(file, reason);
    if (onScreen != reason) Log("{}", onScreen);
    EventManager::Post(UIEvent::SHOW_TIPS, onScreen);
}

}  // namespace

void ModelImportCom::OnBeginImportModel(const pb::BeginImportModel& request) {
    // A refused request is answered with its own mark; the running load keeps the one it started with.
    if (isLoading) return SendDone(pb::ImportModelDone::Loading, request.assetmark());
    assetMark = request.assetmark();
    LoadModel(request.path());
}

void ModelImportCom::LoadModel(const std::string& path) {
    if (isLoading) return SendDone(pb::ImportModelDone::Loading, assetMark);
    StartModelLoad(path, true);
}

void ModelImportCom::LoadModelInside(const std::string& path, std::function<void(ArchiveProp&)> cb) {
    if (isLoading) return;
    insideCb = std::move(cb);
    StartModelLoad(path, false);
}

namespace {

/// The store kind whose items are models of this file's format, if there is one.
std::optional<pb::ImportAssetType> StoredKindOf(const std::filesystem::path& file) {
    std::string extension = file.extension().string();
    std::ranges::transform(extension, extension.begin(), [](unsigned char c) { return std::tolower(c); });
    constexpr std::pair<std::string_view, pb::ImportAssetType> kKinds[] = {
        {".fbx", pb::FBX_Prop}, {".obj", pb::OBJ_Prop}, {".glb", pb::GLB_Prop}, {".gltf", pb::GLTF_Prop}};
    const auto kind = std::ranges::find(kKinds, extension, &std::pair<std::string_view, pb::ImportAssetType>::first);
    return kind == std::ranges::end(kKinds) ? std::nullopt : std::optional(kind->second);
}

namespace fs = std::filesystem;

/// The file in a model's folder that names the archive that it was unpacked from, and the model within, so that
/// importing the same archive again loads what is there rather than keeping another copy.
constexpr std::string_view kArchiveRecord = ".archive";

/// What tells one archive from another without reading it all: its size, and the names, sizes and checksums of its
/// entries. Empty for an archive that cannot be opened, which unpacking then refuses with the reason.
std::string FingerprintOf(const fs::path& archive) {
    try {
        const platform::ZipReader reader(archive);
        std::string listed = std::to_string(reader.PackedSize());
        for (const platform::ZipEntry& entry : reader.Entries()) {
            listed += fmt::format("\n{}\t{}\t{:08x}", entry.name, entry.size, entry.crc);
        }
        return platform::ToHex(platform::Md5(AsBytes(listed)));
    } catch (const std::exception&) {
        return {};
    }
}

/// An archive unpacked, and the model file that is loaded from it.
struct Unpacked {
    fs::path folder, model;
    bool reused = false;               ///< Unpacked by an earlier import, whose folder stays whatever this load does.
    std::vector<std::string> leftOut;  ///< The entries that could not be unpacked, and why.
};

/// The folder that an earlier import unpacked the archive of this fingerprint into, in the cache or in an item of a
/// store, if its model is still there.
std::optional<Unpacked> EarlierUnpacked(const std::string& fingerprint, const fs::path& cache, const fs::path& stores) {
    if (fingerprint.empty()) return std::nullopt;
    std::vector<fs::path> folders;
    std::error_code error;
    for (const fs::directory_entry& folder : fs::directory_iterator(cache, error)) folders.push_back(folder.path());
    for (const fs::directory_entry& kind : fs::directory_iterator(stores, error)) {
        if (kind.path().filename().string().starts_with('.')) continue;
        for (const fs::directory_entry& item : fs::directory_iterator(kind.path(), error))
            folders.push_back(item.path());
    }
    for (const fs::path& folder : folders) {
        if (!fs::is_regular_file(folder / kArchiveRecord, error)) continue;
        std::string record;
        try {
            record = ReadTextFile(folder / kArchiveRecord);
        } catch (const std::exception&) {
            continue;
        }
        const size_t line = record.find('\n');
        if (line == std::string::npos || record.substr(0, line) != fingerprint) continue;
        const std::optional<fs::path> model = TryConfinePath(folder, record.substr(line + 1));
        if (model && fs::is_regular_file(*model, error)) return Unpacked{folder, *model, true};
    }
    return std::nullopt;
}

/// The first of "<name>", "<name>_2" and on that is free in `parent`.
fs::path FreeFolder(const fs::path& parent, const std::string& name) {
    fs::path folder = parent / name;
    for (int copy = 2; fs::exists(folder); ++copy) folder = parent / fmt::format("{}_{}", name, copy);
    return folder;
}

/// Names an unpacked model of another kind than MMD as its item in `stores` will be, the item of its kind, where the
/// import page lists it and can delete it: after the model file (a glTF document after the archive), or "<name>_2"
/// and on when that item is there already, since saved scenes may load it from there. The model is renamed where it
/// lies, so that what it names beside itself is still where it says. The item's folder, and the model's new path; no
/// folder when no store kind takes its format.
std::pair<fs::path, fs::path> NameInStore(const fs::path& model, const std::string& archiveName,
                                          const fs::path& stores) {
    const std::optional<pb::ImportAssetType> kind = StoredKindOf(model);
    const std::string name = kind == pb::GLTF_Prop ? archiveName : model.stem().string();
    if (!kind || ModelImportCom::WhyNotNewItemName(name)) return {{}, model};
    const fs::path item = FreeFolder(stores / std::string(ImportAssetName(*kind)), name);
    const fs::path kept = model.parent_path() /
                          (item.filename().string() + "." + std::string(ModelImportCom::GetExtension(*kind, false)));
    fs::rename(model, kept);
    return {item, kept};
}

/// Unpacks a zipped model into a folder of its own in `cache`, the device's cache of unpacked models, as the editor's
/// imports keep them, and names its model file: the MMD figure that the cache's list shows for the folder (the first
/// one named like the archive, else the first in name order, in a copy's folder as in the first), else the first file
/// of another kind that a model is loaded from loose, which is kept in the store of its kind (`NameInStore`). An
/// archive unpacked before is not unpacked again: its folder is reused. Another one under the same name goes beside
/// the model kept before, since saved scenes may load that from there. The archive is unpacked apart, under
/// `MMDModel::kBuildingPrefix`, and moved into place whole, so a run that ends halfway leaves only what the next start
/// sweeps. Throws, leaving nothing behind, when the archive holds no model. Plain data, for a worker.
Unpacked UnpackModel(const fs::path& archive, const fs::path& cache, const fs::path& stores) {
    const std::string name = archive.stem().string();
    if (const std::optional<std::string> why = ModelImportCom::WhyNotNewItemName(name)) {
        throw Error("The archive {} cannot be imported: {}", archive.string(), *why);
    }
    const std::string fingerprint = FingerprintOf(archive);
    if (std::optional<Unpacked> earlier = EarlierUnpacked(fingerprint, cache, stores)) {
        Log("{} was unpacked before, into {}", archive.string(), earlier->folder.string());
        return *earlier;
    }

    const fs::path staging = cache / (std::string(KuvoLab::MMDModel::kBuildingPrefix) + name);
    std::error_code ignored;
    fs::remove_all(staging, ignored);
    const ScopeExit removeStaging([&] { fs::remove_all(staging, ignored); });
    std::vector<std::string> leftOut;
    if (std::string failure; !ZipWrapper::UnzipFileOrNothing(archive, staging, &failure, {}, &leftOut)) {
        throw Error("The archive {} could not be unpacked: {}", archive.string(), failure);
    }

    fs::path folder, model;
    if (!KuvoLab::MMDModel::ModelFilesIn(staging).empty()) {
        folder = FreeFolder(cache, name);
        // The figure is chosen as the list will choose it, by the name of the folder that it lands in.
        model = *KuvoLab::MMDModel::ModelFileOf(staging, folder.filename().string());
    } else {
        std::vector<fs::path> others;
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(staging)) {
            if (entry.is_regular_file() && platform::ModelImporter::Reads(entry.path())) others.push_back(entry.path());
        }
        if (others.empty()) throw Error("The archive {} holds no model", archive.string());
        // The model named like the archive is the one that it was packed for, wherever the others sort.
        std::ranges::sort(others);
        const auto named = std::ranges::find(others, name, [](const fs::path& each) { return each.stem().string(); });
        std::tie(folder, model) = NameInStore(named != others.end() ? *named : others.front(), name, stores);
        if (folder.empty()) folder = FreeFolder(cache, name);
    }
    const fs::path within = model.lexically_relative(staging);
    if (!fingerprint.empty()) WriteFile(staging / kArchiveRecord, fingerprint + "\n" + within.generic_string());
    fs::create_directories(folder.parent_path());
    fs::rename(staging, folder);
    return {folder, folder / within, false, std::move(leftOut)};
}

bool IsArchive(const std::filesystem::path& file) {
    std::string extension = file.extension().string();
    std::ranges::transform(extension, extension.begin(), [](unsigned char c) { return std::tolower(c); });
    return extension == ".zip";
}

}  // namespace

void ModelImportCom::StartModelLoad(const std::string& zippedOrPlain, bool withMapper) {
    isLoading = true;
    loadingPath_ = zippedOrPlain;
    untaken_.clear();
    cutMotions_.reset();
    if (HoldsNul(zippedOrPlain)) {
        return OnModelLoadError(fmt::format("The path {} holds a NUL character", ShownPath(zippedOrPlain)));
    }
    if (IsArchive(zippedOrPlain)) {
        StartRoutine(UnpackAndLoad(zippedOrPlain, withMapper));
    } else {
        LoadFile(zippedOrPlain, withMapper);
    }
}

platform::Routine ModelImportCom::UnpackAndLoad(std::string archive, bool withMapper) {
    // An archive of textures takes long enough to unpack that the view would stand still meanwhile.
    auto unpacking = OnWorker([archive = std::filesystem::path(archive), cache = KuvoLab::MMDModel::MMD_PATH(),
                               stores = DataFolder() / "import"] { return UnpackModel(archive, cache, stores); });
    Unpacked unpacked;
    try {
        unpacked = co_await unpacking;
    } catch (const std::exception& failure) {
        co_return OnModelLoadError(failure.what());
    }
    if (!unpacked.reused) unpackedFolder = unpacked.folder;
    TellUntaken(std::filesystem::path(archive).filename().string(), unpacked.leftOut);
    LoadFile(unpacked.model.string(), withMapper);
}

void ModelImportCom::LoadFile(const std::string& path, bool withMapper) {
    // MMD models are built by their own builder, never by the general importer.
    if (KuvoLab::MMDModel::IsModelFile(path)) {
        StartRoutine(LoadMmdModel(path, assetMark));
        return;
    }
    platform::ModelImportOptions options;
    if (withMapper) {
        options.animation = platform::ModelImportOptions::Animation::Humanoid;
        options.mapper = mixamoMapper;
        options.importCameras = true;
    }
    const Ref<ModelImportCom> self = *this;
    const std::string mark = assetMark;
    platform::ModelImporter::LoadAsync(path, std::move(options),
                                       {
                                           .progress =
                                               [self](float progress) {
                                                   if (self) self->OnModelLoadProgress(progress);
                                               },
                                           .unread =
                                               [self](const platform::ModelData& model) {
                                                   if (!self) return;
                                                   self->untaken_ = model.unread;
                                                   auto cut = std::make_shared<platform::ModelData>();
                                                   cut->cutMotions = model.cutMotions;
                                                   self->cutMotions_ = std::move(cut);
                                               },
                                           .model =
                                               [self](Ref<SceneObject> root) {
                                                   if (self) self->OnModelLoad(root);
                                               },
                                           .materials =
                                               [self, path, mark](Ref<SceneObject> root) {
                                                   if (self) self->OnModelMaterialsLoad(root, path, mark);
                                               },
                                           .error =
                                               [self](std::exception_ptr failure) {
                                                   if (self) self->OnModelLoadError(platform::Described(failure));
                                               },
                                       });
}

platform::Routine ModelImportCom::LoadMmdModel(std::string path, std::string mark) {
    OnModelLoadProgress(0);
    Ref<Transform> model;
    std::string fault;
    try {
        co_await PMXModelLoader::LoadPMXModel(path, model, fault);
    } catch (const std::exception& failure) {
        fault = failure.what();
    }
    if (fault.empty()) fault = path + " could not be built";
    // A model that cannot be read ends its load like any other failure, so that the next one can start.
    if (!model) co_return OnModelLoadError(fault);
    // The builder leaves a material whose picture is missing plain; which ones those are is read from the model that
    // it built, so that the file is read once and what it says of its faults is logged once.
    if (const Ref<MMDModel> built = model->GetObject().GetComponent<MMDModel>()) {
        if (const std::shared_ptr<const RawMMDModel> raw = built->GetRawMMDModel()) {
            auto listing =
                OnWorker([raw, file = std::filesystem::path(path)] { return UntakenMmdModelTextures(*raw, file); });
            try {
                untaken_ = co_await listing;
            } catch (const std::exception& failure) {
                LogWarning("The pictures of {} could not be listed: {}", path, failure.what());
            }
            if (!model) co_return OnModelLoadError(path + " was removed while it loaded");
        }
    }
    OnModelLoadProgress(1);
    OnModelLoad(model->GetObject());
    OnModelMaterialsLoad(model->GetObject(), path, mark);
}

void ModelImportCom::OnModelBeginLoad(bool filesSelected) {
    if (!filesSelected) OnModelLoadDone(pb::ImportModelDone::Cancel, assetMark);
}

void ModelImportCom::OnModelLoad(Ref<SceneObject>) { Log("Model loaded. Loading materials."); }

void ModelImportCom::OnModelLoadProgress(float progress) {
    Log("Loading Model. Progress: {:.2f} %", progress * 100);
    loadingProgress = progress * 100;
    pb::ImportModelState state;
    state.set_progress(loadingProgress);
    state.set_isimporting(isLoading);
    ProtocalTools::SendProtocal(pb::Command::ImportModelState, state);
}

void ModelImportCom::OnModelMaterialsLoad(Ref<SceneObject> root, const std::string& path, const std::string& mark) {
    Log("Materials loaded. Model fully loaded.");
    // Whatever fails here, the load ends, or every later one would be refused as still loading.
    Ref<ArchiveProp> prop;
    try {
        if (root) prop = AddLoadedProp(*root, path, mark);
    } catch (const std::exception& failure) {
        if (root) root->Destroy();
        insideCb = {};
        LogError("An error occurred while loading your Model: {}", failure.what());
        SendFault(path, failure.what());
        return OnModelLoadDone(pb::ImportModelDone::WrongModel, mark);
    }
    if (prop) {
        TellUntaken(std::filesystem::path(path).filename().string(), std::exchange(untaken_, {}));
        if (const auto cut = std::exchange(cutMotions_, {})) TellCutMotions(path, *cut);
    }
    if (prop && insideCb) {
        try {
            std::exchange(insideCb, {})(*prop);
        } catch (const std::exception& failure) {
            LogError("The caller of the model load failed: {}", failure.what());
        }
    }
    OnModelLoadDone(pb::ImportModelDone::Succeed, mark);
}

Ref<ArchiveProp> ModelImportCom::AddLoadedProp(SceneObject& root, const std::string& path, const std::string& mark) {
    // A file of motions alone, or one that hides all it holds, would become a prop that nobody can see or pick.
    if (ShowLoadedModel(root) == 0) {
        if (root.GetComponentInChildren<Renderer>(Inactive::Include)) throw Error("{} hides every mesh it holds", path);
        throw Error("{} holds no mesh to draw", path);
    }
    const Ref<SceneObject> holder = SceneObject::Create(root.name + "_parent");
    holder->GetTransform().SetPosition(root.GetTransform().Position());
    holder->GetTransform().SetRotation(root.GetTransform().Rotation());
    root.GetTransform().SetParent(holder->GetTransform());
    const Ref<ArchiveProp> prop = holder->AddComponent<ArchiveProp>();
    KuvoUtils::ChangeSelfAndChildLayer(root.GetTransform(), Layer::kProp);
    prop->isImported = true;
    prop->importPath = path;
    prop->assetMark = mark;
    prop->InitKuvoAssetData(nullptr);
    World::Com<AssetsCom>()->CreateEntity(*holder, *prop, root.name, AssetsCom::kNewIndex);
    World::Com<ArchiveCom>()->SceneSnapshot();
    CheckArrivalSize(root, prop->index);
    return prop;
}

int ModelImportCom::ShowLoadedModel(SceneObject& root) {
    const std::vector<Ref<Renderer>> renderers = root.GetComponentsInChildren<Renderer>(Inactive::Include);
    // The importer leaves an avatar that names its own humanoid hidden, for an actor's set-up to show; a prop is
    // shown as it is.
    for (const Ref<Renderer>& renderer : renderers) renderer->SetEnabled(true);
    // What the file itself hides stays hidden, so it does not count.
    return static_cast<int>(std::ranges::count_if(
        renderers, [](const Ref<Renderer>& renderer) { return renderer->GetObject().IsActiveInHierarchy(); }));
}

void ModelImportCom::OnModelLoadError(const std::string& fault) {
    LogError("An error occurred while loading your Model: {}", fault);
    insideCb = {};
    SendFault(loadingPath_, fault);
    OnModelLoadDone(pb::ImportModelDone::WrongModel, assetMark);
}

void ModelImportCom::OnModelLoadDone(pb::ImportModelDone::DoneMessage doneMsg, const std::string& mark) {
    isLoading = false;
    // The folder is kept only for a model that was built, which a saved scene loads from there; any other would be
    // listed as a figure that cannot load, and would push the archive's next import to another name.
    if (doneMsg != pb::ImportModelDone::Succeed && !unpackedFolder.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(unpackedFolder, ignored);
    }
    unpackedFolder.clear();
    SendDone(doneMsg, mark);
}

}  // namespace Kuvo3
