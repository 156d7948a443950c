// Self-made items: poses, expressions, objects and scenes as files, and the store that keeps them.

#include "actor/editing/edit_mode_com.h"
#include "actor/rig/ik/ik_component.h"
#include "actor/rig/morph/morph_component.h"
#include "animation/staging/preposing_com.h"
#include "common/utils/message_conversions.h"
#include "core/bus/protocal_tools.h"
#include "core/events/event_manager.h"
#include "core/events/ui_event.h"
#include "core/world/ring.h"
#include "import/service/model_import_com.h"
#include "messages/import_asset_names.h"
#include "platform/device/folders.h"
#include "platform/io/files.h"
#include "posing/constraints/constraint_com.h"
#include "scene/archive/archive_ar_root.h"
#include "scene/archive/archive_nodes.h"
#include "scene/archive/archive_rebuild.h"
#include "scene/assets/assets_com.h"
#include "scene/constraints/archive_constraint.h"
#include "scene/groups/archive_group.h"
#include "scene/prefabs/archive_prefab.h"
#include "scene/props/archive_prop.h"
#include "scene/scene_models/archive_scene.h"
#include "viewport/selection/selected_target.h"

namespace Kuvo3 {
namespace {

namespace fs = std::filesystem;
using namespace ProtocalTools;
using Item = pb::SaveKuvoPose;
using ItemKind = ArchiveCom::ItemKind;
using MessagePtr = std::unique_ptr<google::protobuf::Message>;

/// An empty message of the type that such an item's file holds; null for a kind that has no file.
MessagePtr NewItem(ItemKind kind) {
    // Both hands share Frame with the body pose, and a scene shares DIYNode with a single object.
    // SaveItem takes null to mean that there is nothing to write, so a new kind needs a case here
    // before it can be saved.
    switch (kind) {
        case Item::Pose:
        case Item::LeftHand:
        case Item::RightHand: return std::make_unique<pb::Frame>();
        case Item::Actor:
        case Item::Prop:
        case Item::Quad:
        case Item::Scene: return std::make_unique<pb::DIYNode>();
        case Item::Face: return std::make_unique<pb::FaceFrame>();
        case Item::Preposing: return std::make_unique<pb::DIYPreposing>();
        case Item::DiyActorParamPrefab: return std::make_unique<pb::DiyActorParamPrefab>();
        default: return nullptr;
    }
}

// ---- The store

fs::path StoreFolder(std::string_view kindName) { return DataFolder() / "self" / kindName; }
// The folder carries the enum value's name, so poses lie in self/Pose under the data folder.
// Renaming a value would leave items already stored behind in the old folder.
fs::path ItemFolder(ItemKind kind) { return StoreFolder(Item::OperTarget_Name(kind)); }

fs::path InFolder(const fs::path& folder, std::string_view name, std::string_view extension = {}) {
    if (name.empty() || name == "." || name == ".." || name.find_first_of("/\\") != std::string_view::npos) {
        throw Error("\"{}\" cannot be the name of an item", name);
    }
    // The extension is appended, not swapped in: "wave.v2" becomes "wave.v2.bytes", where
    // replace_extension would give "wave.bytes" and mix up two items.
    return ConfinePath(folder, std::string(name).append(extension));
}

/// The latest first.
std::vector<FolderEntry> ItemFiles(ItemKind kind, std::chrono::system_clock::time_point FolderEntry::*time) {
    if (!fs::is_directory(ItemFolder(kind))) return {};
    std::vector<FolderEntry> files = ListFolder(ItemFolder(kind));
    // rfind finds the last dot, so 0 means that the only dot is the leading one, as in ".cache";
    // "a.bytes" gives 1 and stays.
    std::erase_if(files, [](const FolderEntry& file) {
        const std::string name = file.path.filename().string();
        // Pictures and videos lie beside the items under their names.
        return file.isFolder || name.starts_with(".DS_Store") || name.rfind('.') == 0 ||
               file.path.extension() != ".bytes";
    });
    // `time` is a member pointer used as the sort's projection, so the caller picks the created or
    // the modified time. Files with equal times keep the order of the listing.
    std::ranges::stable_sort(files, std::greater(), time);
    return files;
}

// Searches the whole tree under the folder and stops at the first match.
// GetLocalImportedDiyFilesWithImage deletes a folder for which this is false, so a stricter test
// here removes assets.
bool HoldsMainFile(const fs::path& folder, pb::ImportAssetType type) {
    const std::string item = folder.filename().string();
    return std::ranges::any_of(fs::recursive_directory_iterator(folder), [&](const fs::directory_entry& entry) {
        return ModelImportCom::IsMainFile(type, item, entry.path()) && entry.is_regular_file();
    });
}

// ---- Describing items

Ref<ArchiveBase> SourceOf(const Item& request) {
    // 0, the protobuf default, means that the request names no object, and the selection is taken.
    // An index that finds nothing, or something that is not an actor, gives null and does not fall
    // back to the selection.
    if (request.optindex() >= 1) {
        const auto object = Ring::Get().Find<ArchiveBase>(request.optindex());
        return object && object->nodeType == pb::Actor ? object : nullptr;
    }
    Ref<ArchiveBase> selected;
    Ring::Get().Execute<ArchiveBase, SelectedTarget>([&](ArchiveBase& object, SelectedTarget&) { selected = object; });
    return selected;
}

// `ids` starts with the object's own id, followed by its child ids: A with children B and C gives
// A, B, C. `infos` records the objects that constraints tie to it, which RevertBindingInfoByIndex
// can create again.
pb::DIYNode DescribeObject(ArchiveBase& source) {
    pb::DIYNode item;
    pb::ArchiveNode& node = *item.mutable_node();
    node = source.Archive();
    if (World::Com<EditModeCom>()->isEditActor) {
        node.clear_frame();
        if (auto textures = source.PackTexture(); !textures.texmap().empty()) *node.mutable_texpack() = textures;
    }
    item.add_ids(source.id);
    item.mutable_ids()->MergeFrom(node.childids());
    *item.mutable_infos() = World::Com<ArchiveCom>()->GetAllBindingInfoByIndex(source.index);
    return item;
}

/// Nothing when what that kind of item is taken from is not there.
std::optional<Any> DescribeItem(ItemKind kind, Ref<ArchiveBase> source) {
    const auto packIfAny = [](const auto& record) { return record ? std::optional(Pack(*record)) : std::nullopt; };
    // These two records come from a component's current state and not from an object, so they are
    // handled before the check of `source`.
    if (kind == Item::Preposing) return packIfAny(World::Com<PreposingCom>()->curPre);
    if (kind == Item::DiyActorParamPrefab) return packIfAny(World::Com<EditModeCom>()->dppData);
    if (!source) return std::nullopt;
    if (kind == Item::Actor || kind == Item::Prop || kind == Item::Quad) return Pack(DescribeObject(*source));

    // Inactive children count too, so a rig that is switched off still gives its pose. A face also
    // needs the rig's mpr, which SaveFace is called on.
    const auto rig = source->GetComponentInChildren<IKComponent>(Inactive::Include);
    if (!rig || (kind == Item::Face && !rig->mpr)) {
        LogError("\"{}\" has no rig to take a pose from", source->GetName());
        return std::nullopt;
    }
    return kind == Item::Face ? Pack(rig->mpr->SaveFace()) : Pack(rig->ArchivePose(kind));
}

// Decides what a whole-scene item lists as a direct member. A constraint has its own rule; another
// object counts when nothing holds it, or when c_0 holds it and it is not a Locator. As c_0 itself
// is left out, what it holds has to be listed directly.
bool IsMemberOfSceneItem(ArchiveBase& object) {
    const auto isViewCamera = [](const ArchiveBase& candidate) { return candidate.GetName() == "c_0"; };
    if (isViewCamera(object) || dynamic_cast<ArchiveArRoot*>(&object)) return false;

    const Ref<ArchiveBase> holder = HolderOf(object);
    auto* const constraint = dynamic_cast<ArchiveConstraint*>(&object);
    if (!constraint) return !holder || (isViewCamera(*holder) && object.nodeType != pb::Locator);

    // A constraint is listed only when its holder lies in neither a group nor a prefab, and its
    // target exists and is active.
    const bool isInside = holder && (holder->GetComponentInParent<ArchiveGroup>(Inactive::Include) ||
                                     holder->GetComponentInParent<ArchivePrefab>(Inactive::Include));
    const Ref<Transform> target = constraint->GetTargetTran();
    return !isInside && target && target->GetObject().IsActive();
}

// Archives one member for a scene item. The writes before Archive() go to the live object and are
// not undone here: binding indexes become 0 and a constraint leaves edit mode.
pb::ArchiveNode DescribeMember(Ref<ArchiveBase> object) {
    if (const auto prop = object.As<ArchiveProp>()) prop->bingActorIndexByPose = 0;
    if (const auto scenery = object.As<ArchiveScene>()) scenery->bingActorIndexByPose = 0;
    if (const auto constraint = object.As<ArchiveConstraint>()) constraint->SetIsEdit(false);

    pb::ArchiveNode node = object->Archive();
    // In the item it belongs to the staged pose; in the user's scene it stays the user's.
    if (auto constraint = ExtensionOf<pb::ConstraintInfo>(node)) {
        constraint->set_isposecst(true);
        node.mutable_ext()->PackFrom(*constraint);
    } else if (HolderOf(*object)) {
        // The member is listed under the scene's zero root and no longer under its holder, so its
        // root placement is given in world terms; left relative to the holder, it would come back
        // in another place.
        SetRootPlacementInWorld(node, object->GetTransform());
    }
    return node;
}

// Rebuilds one record of GetAllBindingInfoByIndex: creates the held object, gets a constraint of
// the first saved node's type for the new object's id, then points its sliders at `source`. A
// record without constraint nodes is dropped before anything is created.
void RevertBinding(ArchiveBase& source, const pb::BindingInfo& record) {
    auto info = Unpack<pb::ConstraintInfo>(record.bindingdetail());
    if (info.nodes().empty()) return;
    const Ref<GoEntity> held = World::Com<ArchiveCom>()->CreateArchiveNode(record.node());
    if (!held) return;

    const Ref<ArchiveConstraint> constraint =
        World::Com<ConstraintCom>()->GetArchiveConstraint(held->id, info.nodes(0).csttype(), "", pb::ArchiveBase);
    constraint->isPoseCst = info.isposecst();
    for (pb::ConstraintNode& node : *info.mutable_nodes()) {
        // Saved sliders carry the index from the time of saving, which means nothing for the
        // object now loaded. Saved with index 3 and restored onto an object with index 7, each
        // slider gets 7 before UpdateInfo sees it.
        for (pb::ConstraintSlider& slider : *node.mutable_sliders()) slider.set_cstindex(source.index);
        constraint->UpdateInfo(node.csttype(), node);
    }
    if (const auto instance = source.GetComponentInParent<ArchivePrefab>(Inactive::Include)) {
        held->GetTransform().SetParent(instance->GetTransform());
    }
}

void PlayPoseFile(const pb::LoadKuvoPose& request, pb::PlayPose::PoseType type) {
    const auto frame = ReadMsgFromFile<pb::Frame>(request.path());
    if (frame) World::Com<AssetsCom>()->PlayLocalPose(*frame, type, request.optindex());
}

// Kinds that change something existing are read here and applied; for objects and scenes the path
// goes to AssetsCom, which creates them under the request's id. Poses and faces go to the object
// that optindex names. An unlisted kind does nothing.
void LoadItem(const pb::LoadKuvoPose& request) {
    using Load = pb::LoadKuvoPose;
    AssetsCom& assets = *World::Com<AssetsCom>();
    const std::string& path = request.path();
    switch (request.opertarget()) {
        case Load::Pose: return PlayPoseFile(request, pb::PlayPose::Body);
        case Load::LeftHand: return PlayPoseFile(request, pb::PlayPose::LeftHand);
        case Load::RightHand: return PlayPoseFile(request, pb::PlayPose::RightHand);
        case Load::Actor:
        case Load::Prop:
        case Load::Quad: assets.CreatePrefab(request.id(), path); break;
        case Load::Scene: assets.CreatePrefabScene(request.id(), path); break;
        case Load::Face:
            if (const auto face = ReadMsgFromFile<pb::FaceFrame>(path)) assets.PlayLocalFace(*face, request.optindex());
            break;
        case Load::Preposing:
            if (const auto preset = ReadMsgFromFile<pb::DIYPreposing>(path)) {
                World::Com<PreposingCom>()->LoadPreposing(MakeShared<pb::DIYPreposing>(*preset), "");
            }
            break;
        case Load::DiyActorParamPrefab:
            if (const auto record = ReadMsgFromFile<pb::DiyActorParamPrefab>(path)) {
                World::Com<EditModeCom>()->SetCurData(*record);
            }
            break;
        default: break;
    }
}

// Compares resolved forms, so relative paths, ".." parts and links to the same folder match. The
// weak form also works while the folder does not exist yet, which SaveItem relies on for the first
// item of a kind.
bool IsStoreFolder(ItemKind kind, const fs::path& folder) {
    std::error_code error;
    return fs::weakly_canonical(folder, error) == fs::weakly_canonical(ItemFolder(kind), error);
}

/// The name of the stored item that a request names, by its file in the store or by its bare name. Throws for a file
/// elsewhere.
std::string StoredName(ItemKind kind, const std::string& path) {
    const fs::path file(path);
    // Only .bytes is cut from a bare name: "wave.bytes" and "wave" both give "wave", while
    // "wave.v2" is kept whole.
    if (!file.has_parent_path()) return file.extension() == ".bytes" ? file.stem().string() : path;
    if (!IsStoreFolder(kind, file.parent_path())) {
        throw Error("{} is not among the self-made items of {}", path, Item::OperTarget_Name(kind));
    }
    return file.stem().string();
}

/// Deletes the item's file and what lies beside it under its name (its picture, its video). True once it is gone.
bool DeleteStoredItem(ItemKind kind, const std::string& path) {
    const fs::path file = InFolder(ItemFolder(kind), StoredName(kind, path), ".bytes");
    // Removing a file that is not there is no error, so deleting an item a second time also
    // succeeds.
    fs::remove(file);
    for (const char* extension : {".png", ".mp4"}) fs::remove(fs::path(file).replace_extension(extension));
    return !fs::exists(file);
}

/// Copies the item, with its picture and video, under the first free name of "<name>_1", "<name>_2" ...
bool CopyStoredItem(ItemKind kind, const std::string& path) {
    const std::string name = StoredName(kind, path);
    const fs::path source = InFolder(ItemFolder(kind), name, ".bytes");
    if (!fs::exists(source)) throw Error("There is no self-made item {}", source.string());
    fs::path target;
    // The empty target forces the first round. If wave_1.bytes exists, n = 1 gives a taken name
    // and n = 2 ends the loop with wave_2.bytes. Copying wave_1 itself starts at wave_1_1.
    for (int n = 1; target.empty() || fs::exists(target); ++n) {
        target = InFolder(ItemFolder(kind), fmt::format("{}_{}", name, n), ".bytes");
    }
    WriteFile(target, ReadFile(source));
    for (const char* extension : {".png", ".mp4"}) {
        const fs::path beside = fs::path(source).replace_extension(extension);
        if (fs::exists(beside)) WriteFile(fs::path(target).replace_extension(extension), ReadFile(beside));
    }
    return fs::exists(target);
}

}  // namespace

// ---- The host's commands

bool ArchiveCom::SaveItem(const pb::SaveKuvoPose& request) {
    const ItemKind kind = request.opertarget();
    // Copy and Delete work on the store alone and need no source object; other operations save.
    // `succeeded` starts false, so a throw inside the lambda leaves errcode at 1.
    if (request.opertype() == Item::Copy || request.opertype() == Item::Delete) {
        bool succeeded = false;
        Guarded([&] {
            succeeded = request.opertype() == Item::Copy ? CopyStoredItem(kind, request.path())
                                                         : DeleteStoredItem(kind, request.path());
        });
        pb::SaveKuvoPoseDone done;
        done.set_errcode(succeeded ? 0 : 1);
        SendProtocal(pb::Command::SaveKuvoPoseDone, done);
        return succeeded;
    }
    // A kind without a file has nothing to write and is answered as a success.
    const bool writes = NewItem(kind) != nullptr;
    bool succeeded = !writes;
    bool hasSource = true;
    if (writes) {
        Guarded([&] {
            // The first item of its kind is saved before its folder exists.
            const fs::path file(request.path());
            if (file.has_parent_path() && IsStoreFolder(kind, file.parent_path()))
                fs::create_directories(file.parent_path());
            // A scene is handled apart because a null source is valid for it and means the whole
            // scene.
            if (kind == Item::Scene) {
                succeeded = SaveSceneToLocalDiy(SourceOf(request), kind, request.path());
            } else if (const std::optional<Any> item = DescribeItem(kind, SourceOf(request))) {
                succeeded = SaveDiyPose2Local(*item, kind, request.path());
            } else {
                hasSource = false;
            }
        });
    }
    // With nothing to describe, the call returns false and sends no SaveKuvoPoseDone, whereas a
    // failed write sends errcode 1.
    if (!hasSource) return false;

    pb::SaveKuvoPoseDone done;
    done.set_errcode(succeeded ? 0 : 1);
    SendProtocal(pb::Command::SaveKuvoPoseDone, done);
    return succeeded;
}

void ArchiveCom::OnLoadKuvoPose(const pb::LoadKuvoPose& request) {
    {
        // An object, a scene or a pose with props adds to the host's outline before the echo says it is done.
        const ObjectsWatch outline;
        Guarded([&] { LoadItem(request); });
    }
    SendProtocal(pb::Command::LoadKuvoPose, request);
}

// ---- Item files

bool ArchiveCom::SaveDiyPose2Local(const Any& data, ItemKind kind, const fs::path& path) {
    // The Any is unpacked so that the file holds the bare message of its kind, the type that
    // readers of the item expect.
    const MessagePtr item = NewItem(kind);
    if (!item) return false;
    UnpackInto(data, *item);
    return WriteMsgToFile(path, *item);
}

// Writes one object, or the members of the whole scene when `only` is null, as children of a Scene
// node with a zero root. Both ways give a file of the same form.
bool ArchiveCom::SaveSceneToLocalDiy(Ref<ArchiveBase> only, ItemKind, const fs::path& path) {
    pb::DIYNode item;
    pb::ArchiveNode& scene = *item.mutable_node();
    scene.set_type(pb::Scene);
    scene.set_name("Scene");
    *scene.mutable_root() = KuvoUtils::ZeroNodeTransform();

    if (only) {
        pb::ArchiveNode& node = *scene.add_nodes() = only->Archive();
        if (HolderOf(*only)) SetRootPlacementInWorld(node, only->GetTransform());
    } else {
        for (const Ref<ArchiveBase>& object : Ring::Get().Collect<ArchiveBase>()) {
            if (object && IsMemberOfSceneItem(*object)) *scene.add_nodes() = DescribeMember(object);
        }
    }
    // Here the child ids come before the member's own: A with children B and C, followed by D,
    // gives B, C, A, D.
    for (const pb::ArchiveNode& member : scene.nodes()) {
        item.mutable_ids()->MergeFrom(member.childids());
        item.add_ids(member.id());
    }
    return WriteMsgToFile(path, item);
}

// Searches from the constraints, not from the object: a constraint with a slider on `targetIndex`
// gives one record, made of the object it holds and its own settings. One without a target, or
// whose target belongs to no ArchiveBase, gives none. An object held by two such constraints
// appears in two records.
ArchiveCom::BindingRecords ArchiveCom::GetAllBindingInfoByIndex(int targetIndex) {
    BindingRecords records;
    for (const Ref<ArchiveConstraint>& constraint : Ring::Get().Collect<ArchiveConstraint>()) {
        if (!constraint->HaveSlider(targetIndex)) continue;
        const Ref<Transform> target = constraint->GetTargetTran();
        const auto held = target ? target->GetComponentInParent<ArchiveBase>(Inactive::Include) : nullptr;
        if (!held) continue;
        pb::BindingInfo& record = *records.Add();
        record.set_bindingtype(pb::BindingInfo::Constraint);
        *record.mutable_node() = held->Archive();
        record.mutable_bindingdetail()->PackFrom(constraint->GetConstraintInfo());
    }
    return records;
}

void ArchiveCom::RevertBindingInfoByIndex(Ref<ArchiveBase> source, const BindingRecords& records) {
    // Each record is guarded by itself, so that one that fails does not keep the others from being
    // restored.
    for (const pb::BindingInfo& record : records) Guarded([&] { RevertBinding(*source, record); });
}

// ---- The store

fs::path ArchiveCom::ItemFile(ItemKind kind, std::string_view name) {
    // The folder is created for reading and deletion too, since those also get their path here.
    return WithFolderCreated(InFolder(ItemFolder(kind), name, ".bytes"));
}

void ArchiveCom::WritePose2Local(ItemKind kind, std::string_view bytes, std::string_view name) {
    WriteFile(ItemFile(kind, name), bytes);
}

void ArchiveCom::DeleteLocalDiyFiles(ItemKind kind, std::string_view name) { fs::remove(ItemFile(kind, name)); }

// Copies the .bytes file alone; CopyStoredItem also takes the picture and the video.
void ArchiveCom::CopyLocalDiyFiles(ItemKind kind, std::string_view sourceName, std::string_view targetName) {
    WriteFile(ItemFile(kind, targetName), ReadFile(ItemFile(kind, sourceName)));
}

std::vector<std::string> ArchiveCom::GetLocalDiyFiles(ItemKind kind) const {
    std::vector<std::string> names;
    for (const FolderEntry& file : ItemFiles(kind, &FolderEntry::created)) names.push_back(file.path.stem().string());
    return names;
}

OrderedMap<std::string, std::string> ArchiveCom::GetLocalDiyFilesWithImage(ItemKind kind) const {
    const MessagePtr item = NewItem(kind);
    // The field is looked up by name through reflection, so one loop serves the different message
    // types. A type without a thumbnail field gives an empty map.
    const auto* const thumbnail = item ? item->GetDescriptor()->FindFieldByName("thumbnail") : nullptr;
    if (!thumbnail) return {};

    OrderedMap<std::string, std::string> items;
    for (const FolderEntry& file : ItemFiles(kind, &FolderEntry::modified)) {
        // One message is reused for the whole loop, and a file that cannot be read is left out of
        // the result.
        if (!ReadMsgFromFile(file.path, *item)) continue;
        std::string picture = item->GetReflection()->GetString(*item, thumbnail);
        // The editor keeps the picture it took beside the item.
        const fs::path beside = fs::path(file.path).replace_extension(".png");
        if (picture.empty() && fs::is_regular_file(beside)) {
            const Bytes png = ReadFile(beside);
            picture.assign(png.begin(), png.end());
        }
        items.emplace(file.path.stem().string(), std::move(picture));
    }
    return items;
}

// Lists the imported assets and also cleans up: a folder without a main file is deleted as
// unfinished. A folder still being filled, whose main file has not arrived, would go too.
OrderedMap<std::string, std::string> ArchiveCom::GetLocalImportedDiyFilesWithImage(pb::ImportAssetType type) {
    const fs::path store = StoreFolder(ImportAssetName(type));
    if (!fs::is_directory(store)) return {};
    // Without an extension to look for, every asset would seem unfinished.
    if (ModelImportCom::GetExtension(type, /*isImport=*/false).empty()) return {};

    OrderedMap<std::string, std::string> assets;
    for (const FolderEntry& folder : ListFolder(store)) {
        if (!folder.isFolder) continue;
        const std::string name = folder.path.filename().string();
        if (!HoldsMainFile(folder.path, type)) {
            fs::remove_all(folder.path);
            continue;
        }
        const fs::path iconFile = folder.path / "icon.bytes";
        const auto icon = fs::exists(iconFile) ? ReadMsgFromFile<pb::KuvoIcon>(iconFile) : std::nullopt;
        // A missing or unreadable icon gives an empty picture, and the asset is still listed.
        assets[name] = icon ? icon->pngbytes() : "";
    }
    return assets;
}

bool ArchiveCom::LoadImportedDiyAsset(pb::ImportAssetType type, std::string_view name, const Any& ext) {
    const fs::path folder = InFolder(StoreFolder(ImportAssetName(type)), name);
    return World::Com<ModelImportCom>()->LoadImportedAsset(type, folder.string(), ext);
}

void ArchiveCom::DeleteImportedAssetByName(pb::ImportAssetType type, std::string_view name, const Any&) {
    const fs::path folder = InFolder(StoreFolder(ImportAssetName(type)), name);
    // The scene keeps no copy of the model it reads from here, so the files stay while it reads them.
    if (ModelImportCom::SceneUsesFilesIn(folder)) {
        LogWarning("{} was not deleted: the scene still reads it from {}", name, folder.string());
        return EventManager::Post(
            UIEvent::SHOW_TIPS, fmt::format("“{}”还在场景里，没有删除：保存的作品要用它，请先把它从场景里删掉", name));
    }
    // A folder that is already gone is no error for remove_all.
    fs::remove_all(folder);
}

fs::path ArchiveCom::GetPrefabPathByIdInKuvotest(pb::NodeType nodeType, std::string_view id) const {
    // Only builds the path; the file need not exist. The folder is named after the node type, not
    // after an item kind as in ItemFolder.
    return InFolder(StoreFolder(pb::NodeType_Name(nodeType)), id, ".bytes");
}

}  // namespace Kuvo3
