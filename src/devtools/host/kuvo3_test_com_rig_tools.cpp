// Developer tools on the actors' rigs and on render settings: proportion offsets, channel limits in a file, the hair
// of the base body, the lens and the shadow distance, and dumps of render textures.

#include "actor/body/body_rebinding.h"
#include "actor/rig/fk/fk_bone.h"
#include "actor/rig/fk/fk_componet.h"
#include "actor/rig/ik/ik_component.h"
#include "common/tools/render_pipeline_utils.h"
#include "common/tools/utils.h"
#include "common/utils/hierarchy.h"
#include "common/utils/rig_maintenance.h"
#include "core/bus/protocal_tools.h"
#include "core/world/ring.h"
#include "devtools/host/kuvo3_test_com.h"
#include "devtools/host/vertex_mapper.h"
#include "messages/json.h"
#include "platform/animation/clip_player.h"
#include "platform/assets/data_file.h"
#include "platform/assets/resources.h"
#include "platform/device/folders.h"
#include "platform/graphics/texture.h"
#include "platform/image/codecs.h"
#include "platform/io/files.h"
#include "platform/post/volume.h"
#include "platform/rendering/pipeline.h"
#include "platform/rendering/renderer.h"
#include "platform/runtime/worker.h"
#include "posing/channel_box/channel_box_com.h"
#include "scene/actors/archive_actor.h"
#include "viewport/selection/selected_target.h"

namespace KuvoLab {

namespace {

/// Samples the first clip of the rig's own player at `time`.
void SampleOwnClip(Transform& root, float time) {
    // Looks only at the root's own object, so a player on a child does not count and the rig is
    // reported as having no clip.
    const Ref<ClipPlayer> player = root.GetObject().GetComponent<ClipPlayer>();
    if (!player || player->States().empty()) throw Error("The rig \"{}\" has no clip", root.GetName());
    player->Sample(*player->States().front().clip, time);
}

/// Every transform below `root`, by name; the first of a name wins.
std::map<std::string, Ref<Transform>> ByName(Transform& root) {
    std::map<std::string, Ref<Transform>> bones;
    // Inactive objects are included, so a hidden part of the rig still supplies its bones.
    for (const Ref<Transform>& bone : root.GetComponentsInChildren<Transform>(Inactive::Include)) {
        bones.emplace(bone->GetName(), bone);
    }
    return bones;
}

}  // namespace

// ---- Proportion rigs

std::vector<Vec3> Kuvo3TestCom::AddPos(const std::vector<std::string>& names, Transform& mixRoot, Transform&,
                                       float scale, const std::map<std::string, Vec3>& normalDic) {
    // Here scale is a time on the rig's clip, not a factor. Sampling moves the bones of mixRoot
    // itself, and they stay in that pose after the offsets have been read.
    SampleOwnClip(mixRoot, scale);
    std::map<std::string, Vec3> noted;
    for (const auto& [name, bone] : ByName(mixRoot)) {
        // Only bones that were asked for and have a neutral position are noted, so the rig's other
        // transforms play no part.
        if (std::ranges::count(names, name) > 0 && normalDic.contains(name)) noted[name] = bone->LocalPosition();
    }
    std::vector<Vec3> offsets;
    for (const std::string& name : names) {
        const auto neutral = normalDic.find(name);
        const auto moved = noted.find(name);
        // A bone that the rig or the neutral table lacks adds nothing.
        const Vec3 offset =
            neutral != normalDic.end() && moved != noted.end() ? moved->second - neutral->second : Vec3{};
        if (neutral != normalDic.end()) Log("a : {} - b : {} = c : {}", noted[name], neutral->second, offset);
        // One entry for each name, zeros included, so that entry i belongs to names[i]. The
        // overload below adds the lists of several rigs by index and relies on this.
        offsets.push_back(offset);
    }
    return offsets;
}

// Blends several rigs into one target by adding up how far each moves a bone from neutral. With a
// neutral height of 1.0 and offsets of 0.2 and -0.05 from two rigs, the bone ends at 1.15,
// whichever rig comes first.
void Kuvo3TestCom::AddPos(const std::vector<std::string>& names, const std::vector<Ref<Transform>>& mixBones,
                          Transform& targetRoot, float scale, const std::map<std::string, Ref<Transform>>& targetDic,
                          const std::map<std::string, Vec3>& normalDic) {
    std::vector<Vec3> sum(names.size());
    for (const Ref<Transform>& rig : mixBones) {
        // An empty slot in the list adds nothing to the sum.
        if (!rig) continue;
        const std::vector<Vec3> offsets = AddPos(names, *rig, targetRoot, scale, normalDic);
        for (size_t i = 0; i < sum.size(); ++i) sum[i] += offsets[i];
    }
    for (size_t i = 0; i < names.size(); ++i) {
        const auto target = targetDic.find(names[i]);
        const auto neutral = normalDic.find(names[i]);
        // A bone without a target or a neutral position is logged and left where it is, and the
        // others are still placed.
        if (target == targetDic.end() || !target->second || neutral == normalDic.end()) {
            LogError("AddPos Cant Find Bone : {}", names[i]);
            continue;
        }
        // Starts from the neutral position, not from where the bone stands now, so repeating the
        // call with the same input does not push the bone further.
        const Vec3 position = neutral->second + sum[i];
        Log("Add {} : {} => {}", names[i], target->second->LocalPosition(), position);
        target->second->SetLocalPosition(position);
    }
}

// Copies local positions only, so rotation and scale of the target stay as they were. Bones are
// matched by name, and when several target bones share one, each gets the position of the first
// source of that name.
void Kuvo3TestCom::CopyBones(Transform& targetRoot, Transform& mixRoot, const std::set<std::string>& names) {
    const std::map<std::string, Ref<Transform>> sources = ByName(mixRoot);
    for (const Ref<Transform>& bone : targetRoot.GetComponentsInChildren<Transform>(Inactive::Include)) {
        const auto source = sources.find(bone->GetName());
        if (!names.contains(bone->GetName()) || source == sources.end()) continue;
        LogError("CopyBones : {}", bone->GetName());
        bone->SetLocalPosition(source->second->LocalPosition());
    }
}

void Kuvo3TestCom::OverridePos(const std::vector<std::string>& names, Transform& mixRoot, Transform& targetRoot,
                               float scale, bool isLocal) {
    Kuvo3::BonesTools::OverridePos(names, mixRoot, targetRoot, scale, isLocal);
}

// ---- The reference skeleton's pose on a figure

void Kuvo3TestCom::TestBinding() {
    // Works on the selected entity, and does nothing when there is none or it is no actor.
    const Ref<GoEntity> entity = Ring::Get().GetGoEntity<SelectedTarget>();
    const Ref<ArchiveActor> actor = entity ? entity->GetComponent<ArchiveActor>() : nullptr;
    if (!actor) return;
    const Ref<SceneObject> skeleton = Resources::Instantiate("Gebulin_Gujia_ani_p");
    // The map refers to the live transforms, so it is built once and each later sampling of the
    // skeleton shows through it.
    const std::map<std::string, Ref<Transform>> reference = ByName(skeleton->GetTransform());
    // Each mesh whose object name contains "Body" sets the time from its own first shape, so a
    // weight of 50 samples at 0.5. The pose goes to all matching bones of the actor, so with
    // several such meshes the last one's stays.
    for (const Ref<SkinnedMeshRenderer>& mesh :
         actor->GetComponentsInChildren<SkinnedMeshRenderer>(Inactive::Include)) {
        if (mesh->GetObject().name.find("Body") == std::string::npos) continue;
        // The body's first shape says how far along its build the figure is, and so where to sample the skeleton.
        SampleOwnClip(skeleton->GetTransform(), mesh->BlendShapeWeight(0) / 100);
        for (const Ref<Transform>& bone : actor->GetComponentsInChildren<Transform>(Inactive::Include)) {
            // The reference skeleton has its counterpart of this root bone under another name, so
            // the name is translated before the lookup.
            const std::string name = bone->GetName() == "CC_Base_BoneRoot" ? "CC_Base_BoneRoot2" : bone->GetName();
            const auto source = reference.find(name);
            if (source == reference.end()) {
                // A bone that the skeleton lacks keeps its present pose.
                LogWarning("Cant Find Bone :{}", name);
                continue;
            }
            Log("[{}] P: {} => {}", name, bone->LocalPosition(), source->second->LocalPosition());
            Log("[{}] S: {} => {}", name, bone->LocalPosition(), source->second->LocalScale());
            bone->SetLocalPosition(source->second->LocalPosition());
            bone->SetLocalScale(source->second->LocalScale());
            bone->SetLocalRotation(source->second->LocalRotation());
        }
        // Bind poses describe the bones at rest, so they are rebuilt only after all the bones have
        // moved. With the old ones the mesh would be deformed by the difference between the two
        // poses.
        KuvoUtils::RebuildBindposes(*mesh);
    }
    // Comes last, so the IK and FK rigs are reset against the bones' final places.
    KuvoUtils::ResetAnimationIKFK(actor->GetTransform());
}

// ---- Channel limits

void Kuvo3TestCom::SaveActorLimit() {
    // The name holds nothing of the actor, so every actor visited writes to this one path, which
    // is also the one LoadActorLimit reads.
    const std::filesystem::path file = BesideData("/../Output/TestLimit.kuvoLimit");
    Ring::Get().Execute<ArchiveActor>([&](ArchiveActor& actor) {
        pb::ArchiveNode node = actor.Archive();
        // The archive names each entry by its path in the hierarchy. Where the bone has an FK
        // handle, that path is replaced by the name of its BonePath, which LoadActorLimit can
        // parse back and find on a figure whose hierarchy differs.
        for (pb::TranInfo& entry : *node.mutable_traninfo()->mutable_childs()) {
            const Ref<Transform> bone = actor.GetTransform().Find(entry.pathname());
            if (!bone) {
                // Only the renaming is skipped; the entry stays in the record under its old path.
                LogError("Cant Find : {}", entry.pathname());
                continue;
            }
            // A bone without a handle also keeps its path. When the file is loaded, such an entry
            // is logged and passed over unless its path happens to spell a BonePath.
            if (const Ref<FKBone> handle = bone->GetObject().GetComponent<FKBone>()) {
                entry.set_pathname(EnumName(handle->bonePath));
            }
        }
        LogError("{} bones of {} have limits to write", node.traninfo().childs_size(), actor.GetObject().name);
        std::filesystem::create_directories(file.parent_path());
        if (!ProtocalTools::WriteMsgToFile(file, node))
            throw Error("The limits could not be written to {}", file.string());
    });
}

void Kuvo3TestCom::LoadActorLimit() {
    const std::filesystem::path file = BesideData("/../Output/TestLimit.kuvoLimit");
    const std::optional<pb::ArchiveNode> node = ProtocalTools::ReadMsgFromFile<pb::ArchiveNode>(file);
    // A file that gives no record, or a record without transforms, changes nothing.
    if (!node || !node->has_traninfo()) return;
    const Ref<ChannelBoxCom> channels = World::Com<ChannelBoxCom>();
    Ring::Get().Execute<ArchiveActor>([&](ArchiveActor& actor) {
        const Ref<IKComponent> ik = actor.GetComponentInChildren<IKComponent>(Inactive::Include);
        if (!ik) return;
        for (const pb::TranInfo& entry : node->traninfo().childs()) {
            // None is refused along with names that do not parse, since it stands for no bone.
            const std::optional<BonePath> path = TryParseEnum<BonePath>(entry.pathname());
            if (!path || *path == BonePath::None) {
                LogError("Parse BonePath None: {}", entry.pathname());
                continue;
            }
            const auto bone = ik->fkNodes.find(*path);
            // The table may hold an empty reference under a known path, which is treated like a
            // missing bone.
            if (bone == ik->fkNodes.end() || !bone->second) {
                Log("Cant Find FK : {}", EnumName(*path));
                continue;
            }
            // Without a channel box the entries are still looked up and logged, but no limit is
            // applied.
            if (channels) {
                channels->LoadActorLimit(*bone->second, {entry.axis().begin(), entry.axis().end()}, true);
            }
        }
    });
}

// ---- The hair of the base body

void Kuvo3TestCom::ResetHairBone() {
    // The reference is loaded and parsed before the first actor is visited, so a missing or broken
    // one throws with every figure untouched.
    const Shared<DataFile> text = Resources::Load<DataFile>("hairs");
    if (!text) throw Error("There is no hair reference \"hairs\"");
    pb::ArchiveNode reference;
    if (!reference.ParseFromString(std::string(text->Text()))) throw Error("The hair reference \"hairs\" is no record");
    const Kuvo3::BoneMapperTool mapper(reference);
    Ring::Get().Execute<ArchiveActor>([&](ArchiveActor& actor) {
        // The hair is found by this fixed name at any depth. A figure without that piece, or whose
        // piece has no skinned mesh, is passed over.
        const Ref<Transform> piece = KuvoUtils::FindDeepChild(actor.GetTransform(), "ch_vriod_002_110");
        const Ref<SkinnedMeshRenderer> hair =
            piece ? piece->GetComponentInChildren<SkinnedMeshRenderer>(Inactive::Include) : nullptr;
        if (!hair) return;
        Log("skm : {}", hair->GetName());
        // A figure whose body was never reshaped stands at its neutral sizes.
        const auto kept = Kuvo3::BonesTools::ScaleDic().find(actor.prefab);
        // The member is overwritten for each figure handled, so afterwards it holds the sizes of
        // the last one.
        ScaleDic = kept == Kuvo3::BonesTools::ScaleDic().end() ? Kuvo3::BodyScales() : kept->second;
        // The actor's first child is passed as the body to place against, so the order of the
        // actor's children matters here.
        Kuvo3::BonesTools::PlaceHairBones(*hair, actor.GetTransform().Child(0), mapper, ScaleDic);
        // The hair's cloth starts again from where its bones now are.
        if (const Ref<FKComponet> fk = actor.GetComponentInChildren<FKComponet>(Inactive::Include))
            fk->RebuildRududeCloth2();
    });
}

// Each call makes a holder of its own, so mappers of different targets do not share state. The
// mapper is created before it is given its root.
void Kuvo3TestCom::CombineBS(Transform& target) {
    const Ref<SceneObject> holder = SceneObject::Create("CombineBS");
    const Ref<VertexMapper> mapper = holder->AddComponent<VertexMapper>();
    mapper->Create();
    mapper->SetRoot(target);
}

// ---- Render settings

void Kuvo3TestCom::SelectLens(int len) {
    const bool active = len != 0;
    // 0 switches the distortion off, 1 gives 0.37 and 2 gives 0.69. Another value, such as 3,
    // leaves the effect active with an intensity of 0, and the scale below is still applied.
    const float intensity = len == 1 ? 0.37f : len == 2 ? 0.69f : 0;
    const std::vector<Ref<Volume>> volumes = Volume::Running();
    for (const Ref<Volume>& volume : volumes) {
        // A volume may be empty or have no profile, and both are treated like a profile without
        // the effect.
        LensDistortion* lens = volume && volume->profile ? volume->profile->Find<LensDistortion>() : nullptr;
        if (!lens) {
            Log("Cant Find LensDistortion!!!");
            continue;
        }
        lens->active = active;
        // Switching off changes only the active flag; intensity and scale keep their last values
        // until a lens is chosen again.
        if (!active) continue;
        lens->intensity.Override(intensity);
        lens->scale.Override(1.23f);
    }
}

// Only switches ambient occlusion on; calling it again does not toggle it back.
void Kuvo3TestCom::ModifyRenderFeature() {
    Kuvo3::RenderPipelineUtils::SetRendererFeatureActive(Kuvo3::RenderPipelineUtils::kAmbientOcclusionFeature, true);
}

void Kuvo3TestCom::ChangeShadowDistance(float distance) { Pipeline::Get().shadowDistance = distance; }

// ---- Texture dumps

bool Kuvo3TestCom::DumpTexJob::Execute() const {
    std::filesystem::create_directories(path.parent_path());
    WriteFile(path, *data);
    return true;
}

void Kuvo3TestCom::TexDump(const Shared<Texture>& rt) {
    // With dumping off the counter does not move either, so the file numbers follow the dumps that
    // were made.
    if (!isDump || !rt) return;
    ++texIndex;
    // Copying the texture and encoding the PNG happen on the caller's thread; only the file write
    // goes to the worker.
    const Shared<Texture2D> copy = Kuvo3::Utils::CreateTex2DWithRtByHDR(rt);
    // Shared between the list and the job, so the bytes live until the write is over even if the
    // list is cleared before that.
    auto data = std::make_shared<Bytes>(EncodePng(copy->Pixels()));
    const std::filesystem::path path = BesideData(fmt::format("/../Output/TexDump/{}.png", texIndex));
    // The three lists grow together, one entry for each dump, so index i names the same dump in
    // all of them. TexDumpComplete relies on this to name the file of a failed job.
    tmpData.push_back(data);
    tmpPath.push_back(path);
    // The job is captured by value, so it does not depend on this call's local variables.
    tmpJobs.push_back(std::make_shared<Task<bool>>(OnWorker([job = DumpTexJob{data, path}] { return job.Execute(); })));
}

void Kuvo3TestCom::TexDumpComplete() {
    for (size_t i = 0; i < tmpJobs.size(); ++i) {
        // Caught for each job on its own, so one failed write does not keep the results of the
        // others from being taken.
        try {
            tmpJobs[i]->Take();
        } catch (const std::exception& failure) {
            LogError("The dump {} could not be written: {}", tmpPath[i].string(), failure.what());
        }
    }
    // Cleared together to keep the indexes in step. texIndex is not reset, so later dumps go on
    // counting and do not overwrite these files.
    tmpJobs.clear();
    tmpData.clear();
    tmpPath.clear();
}

}  // namespace KuvoLab
