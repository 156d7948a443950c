/*
 * Puts items that the store already keeps into the scene, and builds model files again as a prop
 * or an actor with a given index. `LoadImportedAsset` finds the item's main file and sends it on
 * by its kind: to the archive, an importer, a camera, an actor or a sound track. Motions are read
 * within the call, while models and sounds arrive over later frames, so a true result there means
 * that the load has started. Reasons known at once are left in `fault_`; later ones reach the host
 * through `AnswerFailure`. `LoadSoundOverFrames` instead lets the queue of operations await the
 * sound.
 */
#include "animation/keys/anim_com.h"
#include "animation/timeline/kuvo_animation_behaviour.h"
#include "animation/timeline/time_line_com.h"
#include "animation/timeline/time_line_track_node.h"
#include "common/models/anim_model.h"
#include "core/bus/protocal_tools.h"
#include "core/world/ring.h"
#include "import/mmd/manager/mmd_cache_model.h"
#include "import/mmd/manager/mmd_manager.h"
#include "import/models/importer_manager.h"
#include "import/motion/morph_names.h"
#include "import/service/model_import_com.h"
#include "platform/audio/audio_clip.h"
#include "platform/humanoid/animator.h"
#include "platform/io/path_text.h"
#include "platform/model_import/model_importer.h"
#include "platform/rendering/renderer.h"
#include "scene/actors/archive_actor.h"
#include "scene/archive/archive_com.h"
#include "scene/assets/assets_com.h"
#include "scene/cameras/archive_camera.h"
#include "scene/props/archive_prop.h"

namespace Kuvo3 {
namespace fs = std::filesystem;
namespace {

/// The first file below the item's folder that is its main file.
std::optional<fs::path> FindMainFile(pb::ImportAssetType type, const fs::path& folder) {
    // A missing folder, or a path to a plain file, gives nothing here; the iterator below would
    // throw on either.
    if (!fs::is_directory(folder)) return std::nullopt;
    // The last part of the path is the item's name: "import/x/Dance" gives "Dance". A path that
    // ends in a separator would give an empty name.
    const std::string item = folder.filename().string();
    // Subfolders are searched too. The order of the entries is the file system's, so if two files
    // matched, which one comes first is not fixed.
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file() && ModelImportCom::IsMainFile(type, item, entry.path())) return entry.path();
    }
    return std::nullopt;
}

// The playhead in seconds, at 24 frames a second: frame 36 gives 1.5. The cast comes before the
// division, so the fraction is kept.
float TimelineSeconds() { return static_cast<float>(AnimModel::Instance().TimeLine_Frame) / 24; }

/// The host hears of an item that arrives as nothing, frames after its load was asked for, and why.
ImporterManager::Failed AnswerFailureOf(const fs::path& file) {
    // The path is captured by value because the callback runs frames later, when the caller's own
    // variables are gone. The stem serves as the item's name, since a main file is named after its
    // item.
    return [file](const std::string& reason, const std::string& inWords) {
        ModelImportCom::AnswerFailure(file.stem().string(), file, reason, inWords);
    };
}

/// The local address under which a sound file is requested.
std::string LocalAddress(const fs::path& file) { return "file:///" + file.string(); }

/// Decodes the sound on a worker and puts it onto its track; `fault` says why when it does not arrive there.
platform::Routine AddSoundCor(fs::path file, int trackIndex, std::string& fault) {
    // The routine owns its copy of `file` across the wait, but `fault` is a reference, so the
    // caller's string has to live until the routine ends. Both callers keep it as a local of their
    // own coroutine and await this one.
    auto decoding = platform::AudioClip::Load(LocalAddress(file));
    Shared<platform::AudioClip> clip;
    try {
        // A failed decoding comes out of the await as an exception. It is turned into `fault`
        // here, so the callers have one string to look at for every kind of failure.
        clip = co_await decoding;
    } catch (const std::exception& failure) {
        fault = fmt::format("{} could not be decoded: {}", file.string(), failure.what());
        co_return LogError("{}", fault);
    }
    // The track is named after the negated index, which is widened first: the host may send the lowest int32.
    TimeLineTrackNode* track =
        World::Com<TimeLineCom>()->AddTrack(trackIndex, "Audio" + std::to_string(-int64_t{trackIndex}), pb::SoundTrack);
    if (!track) {
        fault = fmt::format("No sound track for {}", file.string());
        co_return LogError("{}", fault);
    }
    pb::KuvoTimeLineClip data;
    data.set_clipname(file.stem().string());
    data.set_begin(TimelineSeconds());
    // With the playhead at frame 48 and a sound of 3 seconds, the clip asks for the span from 2 to
    // 5.
    data.set_end(data.begin() + clip->Length());
    pb::AudioClipExt audio;
    // The path is stored in the clip because a saved work looks for the sound there again when it
    // is opened.
    audio.set_clippath(file.string());
    data.mutable_clipdata()->PackFrom(audio);
    // The track moves a new sound after those it holds, keeping its length.
    track->AddClip(std::move(data), true, std::move(clip));
}

/// The same for a load that nothing waits for, which tells the host itself when the sound does not arrive.
platform::Routine LoadAudioClipCor(fs::path file, int trackIndex) {
    std::string fault;
    platform::Routine adding = AddSoundCor(file, trackIndex, fault);
    co_await adding;
    // An empty reason means success, so `AddSoundCor` has to fill it on each way out that adds no
    // clip.
    if (!fault.empty()) AnswerFailureOf(file)(fault, {});
}

// The callback is called after a failure as well, then with an empty clip; the exception is caught
// so that it cannot skip that call.
platform::Routine LoadAudioClipCor(fs::path file, std::function<void(Shared<platform::AudioClip>)> cb) {
    auto decoding = platform::AudioClip::Load(LocalAddress(file));
    Shared<platform::AudioClip> clip;
    try {
        clip = co_await decoding;
    } catch (const std::exception& failure) {
        LogError("{} could not be decoded: {}", file.string(), failure.what());
    }
    cb(clip);
}

/// A model that is no humanoid becomes a prop, which remembers its file like every imported prop.
platform::Routine LoadMmdModelCor(fs::path file) {
    Ref<GoEntity> entity;
    // Named rather than a temporary inside the await: GCC frees such a temporary twice.
    const MMDNode node{.modelPath = file.string()};
    std::string fault;
    co_await MMDManager::LoadPMD(node, &entity, &fault);
    // An empty entity is what marks the failure, not the text, since the loader may leave `fault`
    // empty; the host then gets a general sentence.
    if (!entity) co_return AnswerFailureOf(file)(fault.empty() ? file.string() + " could not be loaded" : fault, {});
    // The component is found on a model that became a prop; an entity without it needs no more
    // work.
    if (const Ref<ArchiveProp> prop = entity->GetObject().GetComponent<ArchiveProp>()) {
        prop->importPath = file.string();
        prop->isImported = true;
    }
}

}  // namespace

bool ModelImportCom::Refuse(std::string why) const {
    // Logging comes first because the move below takes the text out of `why`. The method can be
    // const, and so serve const checks, because `fault_` is mutable.
    LogWarning("{}", why);
    fault_ = std::move(why);
    return false;
}

std::optional<fs::path> ModelImportCom::MainFileOf(pb::ImportAssetType type, const fs::path& folder) const {
    return FindMainFile(type, folder);
}

bool ModelImportCom::LoadImportedAsset(pb::ImportAssetType type, const std::string& path, const Any& ext) {
    // The item's name is not checked here: the path may lead to any folder, the user's self-made
    // items included.
    const std::optional<fs::path> found = MainFileOf(type, path);
    if (!found) {
        fault_ = fmt::format("{} holds no {} file to load", path, GetExtension(type, false));
        return false;
    }
    const fs::path& file = *found;
    // Starts the importer and answers true at once. `file` refers to the local `found`, but the
    // importer gets a string of its own and the callback a copy, so the load may outlast this
    // call.
    const auto fbx = [&](ImporterManager::AssetType kind, bool isHuman) {
        ImporterManager::LoadFBX({.asset_type = kind, .filePath = file.string()}, isHuman, {}, AnswerFailureOf(file));
        return true;
    };
    switch (type) {
        case pb::Kuvo_Actor:
        case pb::Kuvo_Prop:
        case pb::Kuvo_Scene: {
            // These three kinds are kept in one format, and the stored node itself says what to
            // create; it is not compared with `type`.
            const std::optional<pb::DIYNode> stored = ProtocalTools::ReadMsgFromFile<pb::DIYNode>(file);
            if (!stored) return Refuse(fmt::format("{} holds no stored object", file.string()));
            World::Com<ArchiveCom>()->CreateArchiveNode(stored->node());
            return true;
        }
        // One reader serves all three, because a camera motion from another program was converted
        // into the engine's own format when it was imported.
        case pb::Kuvo_CamAnim:
        case pb::MMD_CamAnim:
        case pb::FBX_CamAnim: return LoadCameraMotion(file);
        case pb::MMD_Actor: StartRoutine(LoadMmdModelCor(file)); return true;
        case pb::Vriod_Actor:
            ImporterManager::LoadVRM({.asset_type = IMPORT_ASSET_TYPE::underfine, .filePath = file.string()},
                                     AnswerFailureOf(file));
            return true;
        case pb::CC_Actor: return fbx(IMPORT_ASSET_TYPE::cc, true);
        case pb::Daz_Actor: return fbx(IMPORT_ASSET_TYPE::daz_fullbody, true);
        case pb::Xps_Actor: return true;
        case pb::FBX_Prop:
        case pb::OBJ_Prop:
        case pb::GLTF_Prop:
        case pb::GLB_Prop: return fbx(IMPORT_ASSET_TYPE::prop, false);
        case pb::FBX_Scene:
        case pb::OBJ_Scene: return fbx(IMPORT_ASSET_TYPE::scene, false);
        case pb::WAV_Audio:
        case pb::MP3_Audio: return LoadAudioOntoTrack(file, ext);
        // The files of all five kinds hold the engine's own animation by now. The kind is still
        // passed on, since `FitMotionTo` treats converted motions differently.
        case pb::Kuvo_Anim:
        case pb::MMD_Anim:
        case pb::FBX_Anim:
        case pb::Mixamo_Anim:
        case pb::iClone_Anim: return LoadMotionOntoActor(type, file, ext);
        default: return false;
    }
}

bool ModelImportCom::LoadCameraMotion(const fs::path& file) {
    // The file is read and its type checked before a camera is added, so a refused file leaves no
    // stray camera in the scene.
    std::optional<pb::KuvoAnim> anim = ProtocalTools::ReadMsgFromFile<pb::KuvoAnim>(file);
    if (!anim) return Refuse(fmt::format("{} holds no motion", file.string()));
    if (anim->animtype() != pb::KuvoAnim::Camera)
        return Refuse(fmt::format("{} is no motion of a camera", file.string()));
    const int id = ArchiveCamera::indexDic().GetId(0);
    const Ref<GoEntity> camera = World::Com<AssetsCom>()->AddCamera(id, AssetsCom::kNewIndex);
    if (!camera) return Refuse(fmt::format("No camera could be added for {}", file.string()));
    AnimCom::CheckAnimation(camera->GetTransform())
        ->ReadAnim(*anim, true, false, AnimModel::Instance().TimeLine_Frame, AnimType::FullAnim, true);
    return true;
}

bool ModelImportCom::LoadMotionOntoActor(pb::ImportAssetType type, const fs::path& file, const Any& ext) {
    pb::ImportedActorAnimExt target;
    if (!ext.UnpackTo(&target)) return Refuse("Loading a motion needs an ImportedActorAnimExt");
    Ref<ArchiveActor> actor;
    // The visit does not stop at a match, so if two actors had the same index, the last one
    // visited would be taken.
    Ring::Get().Execute<ArchiveActor>([&](ArchiveActor& each) {
        if (each.index == target.index()) actor = each;
    });
    if (!actor) return Refuse(fmt::format("There is no actor {} to load {} onto", target.index(), file.string()));
    std::optional<pb::KuvoAnim> anim = ProtocalTools::ReadMsgFromFile<pb::KuvoAnim>(file);
    if (!anim) return Refuse(fmt::format("{} holds no motion", file.string()));
    if (anim->animtype() != pb::KuvoAnim::Actor)
        return Refuse(fmt::format("{} is no motion of an actor", file.string()));
    // Changes the motion in place, so it has to come before the branches: the keys, the clip and
    // the face curves are all taken from the fitted motion.
    FitMotionTo(type, *anim, *actor);
    // `Curve` writes keys at the playhead's frame; any other value of the type adds a clip to the
    // timeline.
    if (target.type() == pb::ImportedActorAnimExt::Curve) {
        AnimCom::CheckAnimation(actor->GetTransform())
            ->ReadAnim(*anim, true, false, AnimModel::Instance().TimeLine_Frame, AnimType::FullAnim, true);
    } else {
        AddMotionClip(target, file, *anim);
    }
    return true;
}

namespace {

/// The clip of a motion loaded onto an actor: named after its file, at the playhead, of the actor's own keys, which
/// `anim` gives when the clip is to decode them itself.
pb::KuvoTimeLineClip MotionClip(const fs::path& file, const pb::KuvoAnim* anim) {
    pb::KuvoTimeLineClip clip;
    clip.set_clipname(file.filename().string());
    // No end is set here. `AddFaceBesideTheClip` reads the span from the clip once the track holds
    // it.
    clip.set_begin(TimelineSeconds());
    pb::AnimationClipExt motion;
    motion.set_cliptype(pb::AnimationClipExt::Kuvo);
    // Without `anim` the clip's data carries no keys, and the caller must hand the decoded motion
    // over beside it.
    if (anim) *motion.mutable_clipanim() = *anim;
    clip.mutable_clipdata()->PackFrom(motion);
    return clip;
}

/// The motion's face: the shape curves of the actor's own node.
std::optional<pb::KuvoTransform> FaceOf(const pb::KuvoAnim& anim) {
    pb::KuvoTransform face;
    face.set_relatepath("root");
    for (const pb::KuvoTransform& node : anim.node_data()) {
        if (node.relatepath() != "root") continue;
        for (const pb::KuvoCurve& curve : node.curve()) {
            // A curve without frames is passed over, so a motion whose shape curves are all empty
            // counts as having no face.
            if (curve.channelname() != "set_blendshape_value" || curve.framelist_size() == 0) continue;
            // The face track names a shape alone, where the editor's keys put the channel before it.
            pb::KuvoCurve& shape = *face.add_curve();
            shape = curve;
            constexpr std::string_view kChannelPrefix = "set_blendshape_value&";
            // "set_blendshape_value&Smile" becomes "Smile"; a key path without the prefix stays as
            // it is.
            if (shape.keypath().starts_with(kChannelPrefix))
                shape.set_keypath(shape.keypath().substr(kChannelPrefix.size()));
        }
    }
    // Nothing, rather than an empty node, so that no face track is made for a motion of the body
    // alone.
    if (face.curve_size() == 0) return std::nullopt;
    return face;
}

/// The number of ports of the actor's animation track, which grows by one with each clip added.
size_t AnimationPorts(int index) {
    // An actor without an animation track counts as 0 ports, so the first clip, which brings the
    // track with it, still shows as growth from 0 to 1.
    const TimeLineTrackNode* body = World::Com<TimeLineCom>()->GetTrack(index, pb::AnimationTrack);
    return body ? body->GetTrack().inputs.size() : 0;
}

/// An animation clip moves the bones only, so the motion's face goes on the actor's face-drive track, over the span of
/// the clip just added after `portsBefore`, as it does when keys are turned into clips.
void AddFaceBesideTheClip(int index, size_t portsBefore, std::optional<pb::KuvoTransform> face) {
    TimeLineCom& timeline = *World::Com<TimeLineCom>();
    const TimeLineTrackNode* body = timeline.GetTrack(index, pb::AnimationTrack);
    // If no clip was added, the last port would belong to an earlier clip and the face would be
    // laid over the wrong one. With 2 ports before, 2 now means that nothing came, and 3 that the
    // last is the new one. More ports than before also means at least one, so `back()` is valid.
    if (!face || !body || AnimationPorts(index) <= portsBefore || !body->GetTrack().inputs.back()) return;
    // Name and span are taken from the clip as it was placed, not from the playhead, so the face
    // lines up with the body wherever the track put it.
    const KuvoClip& placed = *body->GetTrack().inputs.back();
    pb::KuvoTimeLineClip clip;
    clip.set_clipname(placed.clipName);
    clip.set_begin(placed.begin);
    clip.set_end(placed.end);
    pb::FaceDriveExt ext;
    *ext.mutable_faceanim() = std::move(*face);
    clip.mutable_clipdata()->PackFrom(ext);
    TimeLineTrackNode* track =
        timeline.AddTrack(index, pb::KuvoTimelineTrackType_Name(pb::FaceDriveTrack), pb::FaceDriveTrack);
    if (track) track->AddClip(std::move(clip), false);
}

}  // namespace

void ModelImportCom::AddMotionClip(const pb::ImportedActorAnimExt& target, const fs::path& file,
                                   const pb::KuvoAnim& anim) {
    // The motion travels inside the clip's data here, and the clip decodes it itself.
    pb::TimelineClipOperation add;
    add.set_opertype(pb::TimelineClipOperation::Add);
    add.set_objindex(target.index());
    add.set_clipindex(-1);
    add.set_tracktype(pb::AnimationTrack);
    *add.mutable_clipdata() = MotionClip(file, &anim);
    // Counted before the operation runs; comparing the count afterwards is how the face step
    // learns whether the clip was added.
    const size_t ports = AnimationPorts(target.index());
    World::Com<TimeLineCom>()->OnTimelineClipOperation(add);
    AddFaceBesideTheClip(target.index(), ports, FaceOf(anim));
}

void ModelImportCom::AddMotionClip(const pb::ImportedActorAnimExt& target, const fs::path& file, DecodedMotion motion) {
    // The face has to be copied out first, because `motion` is moved into the timeline two steps
    // below.
    std::optional<pb::KuvoTransform> face = FaceOf(motion.anim);
    const size_t ports = AnimationPorts(target.index());
    World::Com<TimeLineCom>()->AddAnimationClip(target.index(), MotionClip(file, nullptr), std::move(motion));
    AddFaceBesideTheClip(target.index(), ports, std::move(face));
}

Routine ModelImportCom::LoadSoundOverFrames(pb::ImportAssetType type, std::string name, Any ext, bool& loaded) {
    // Cleared at the start, so each early way out counts as a failure without saying so itself.
    loaded = false;
    // The name is checked before it becomes part of a path: ".." or a name with a separator would
    // lead out of the folder of its kind.
    if (!IsItemName(name))
        co_return (void) Refuse(fmt::format("\"{}\" names no imported item", platform::ShownPath(name)));
    const fs::path folder = StoreOf(type) / name;
    const std::optional<fs::path> found = MainFileOf(type, folder);
    if (!found) {
        fault_ = fmt::format("{} holds no {} file to load", folder.string(), GetExtension(type, false));
        co_return;
    }
    pb::ImportedAudioExt target;
    // `Refuse` returns false for callers that answer with a bool; a routine has no such value to
    // return, hence the cast to void.
    if (!ext.UnpackTo(&target)) co_return (void) Refuse("Loading a sound needs an ImportedAudioExt");
    std::string fault;
    Routine adding = AddSoundCor(*found, target.audiotrackindex(), fault);
    co_await adding;
    // On success this also empties `fault_`, so no earlier reason is left standing for this
    // operation.
    fault_ = std::move(fault);
    loaded = fault_.empty();
}

bool ModelImportCom::LoadAudioOntoTrack(const fs::path& file, const Any& ext) {
    pb::ImportedAudioExt target;
    if (!ext.UnpackTo(&target)) return Refuse("Loading a sound needs an ImportedAudioExt");
    // True tells that decoding has started. A sound that then fails is answered by the routine
    // itself, as nobody awaits it.
    StartRoutine(LoadAudioClipCor(file, target.audiotrackindex()));
    return true;
}

void ModelImportCom::LoadAudioClip(const std::string& path, int, std::function<void(Shared<platform::AudioClip>)> cb) {
    // The callback runs inside this call here, so a caller must have whatever it uses ready before
    // calling.
    if (!fs::is_regular_file(path)) return cb(nullptr);
    StartRoutine(LoadAudioClipCor(path, std::move(cb)));
}

Ref<GoEntity> ModelImportCom::ImportProp(const std::string& path, int index) {
    // MMD files have a reader of their own and leave before the general importer; the index is
    // passed along so that the prop keeps it.
    if (MMDModel::IsModelFile(path)) return MMDManager::LoadPMDNow(path, index, MMDManager::ModelKind::Prop);
    Ref<SceneObject> root;
    try {
        root = platform::ModelImporter::Load(
            path, {.animation = platform::ModelImportOptions::Animation::Legacy, .autoPlayLegacy = true});
    } catch (const std::exception& failure) {
        LogError("加载模型{}失败 {}", path, failure.what());
        return nullptr;
    }
    ShowLoadedModel(*root);
    return ImporterManager::AfterLoadingGeneFBX(*root, path, index);
}

Ref<GoEntity> ModelImportCom::ImportActor(const std::string& path, int index) {
    if (MMDModel::IsModelFile(path)) return MMDManager::LoadPMDNow(path, index, MMDManager::ModelKind::Actor);
    std::string extension = fs::path(path).extension().string();
    // ".VRM" and ".vrm" are treated alike. The parameter is an unsigned char because `tolower` is
    // undefined for negative values, which bytes beyond ASCII can give as a plain char.
    std::ranges::transform(extension, extension.begin(), [](unsigned char c) { return std::tolower(c); });
    try {
        if (extension == ".vrm") {
            const Ref<SceneObject> avatar = LoadVrmAvatar(path);
            // The avatar comes hidden from `LoadVrmAvatar`, so its renderers are switched on here,
            // those on inactive objects included.
            for (const Ref<Renderer>& renderer : avatar->GetComponentsInChildren<Renderer>(Inactive::Include)) {
                renderer->SetEnabled(true);
            }
            return ImporterManager::AfterLoadingHumanFBX(*avatar, path, index);
        }
        // The file does not say which family its skeleton is of, so each table is tried in turn.
        const platform::ModelData model = platform::ModelImporter::Read(path);
        // The file is read once and built up to three times. The order matters: the first table
        // that yields a humanoid wins and the later ones are not tried.
        for (const char* table : {"MixamoAndBipedByNameHumanoidAvatarMapper", "iCloneByNameHumanoidAvatarMapper",
                                  "DazByNameHumanoidAvatarMapper"}) {
            const Ref<SceneObject> root = platform::ModelImporter::Build(
                model, fs::path(path).stem().string(),
                {.animation = platform::ModelImportOptions::Animation::Humanoid,
                 .mapper = platform::HumanoidMapper::Load(std::string("Mappers/Avatar/") + table)});
            // An `Animator` on the built root is the sign that the table fitted the skeleton.
            if (root->GetComponent<platform::Animator>()) {
                // Compared as a string view, since comparing two `const char*` would compare
                // addresses instead of text.
                if (table == std::string_view("iCloneByNameHumanoidAvatarMapper")) {
                    ImporterManager::HideEyeOcclusion(*root);
                }
                return ImporterManager::AfterLoadingHumanFBX(*root, path, index);
            }
            // A try that did not fit is removed at once, so it is not left in the scene beside the
            // next one.
            root->DestroyNow();
        }
        LogError("{} holds no humanoid", path);
    } catch (const std::exception& failure) {
        LogError("加载模型{}失败 {}", path, failure.what());
    }
    // Reached when no table fitted and when reading or building threw; the two differ in what was
    // logged.
    return nullptr;
}

Ref<SceneObject> ModelImportCom::LoadVrmAvatar(const fs::path& file) {
    // No mapper is given, unlike for the other humanoids, because a VRM file itself says which
    // node is which humanoid bone. A reading error passes to the caller; `ImportActor` catches it.
    return platform::ModelImporter::Load(file, {.animation = platform::ModelImportOptions::Animation::Humanoid});
}

}  // namespace Kuvo3
