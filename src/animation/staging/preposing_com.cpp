#include "animation/staging/preposing_com.h"

#include <algorithm>

#include "animation/appreciation/appreciation_mode_com.h"
#include "animation/commands/kuvo_play_utils.h"
#include "animation/keys/anim_com.h"
#include "animation/points/point3d_com.h"
#include "animation/staging/diy_preposing2.h"
#include "animation/staging/preposign_member.h"
#include "animation/staging/text_sheet.h"
#include "animation/timeline/time_line_com.h"
#include "animation/timeline/time_line_track_node.h"
#include "common/models/anim_model.h"
#include "common/tools/comparers.h"
#include "common/tools/utils.h"
#include "common/utils/ui_metrics.h"
#include "core/bus/protocal_tools.h"
#include "core/events/event_manager.h"
#include "core/events/ui_event.h"
#include "core/scenes/scene_com.h"
#include "core/world/ring.h"
#include "messages/Painting.pb.h"
#include "messages/json.h"
#include "messages/ordered_map.h"
#include "platform/base/scoped.h"
#include "platform/device/folders.h"
#include "platform/device/screen.h"
#include "platform/io/files.h"
#include "platform/io/json.h"
#include "posing/channel_box/channel_box_com.h"
#include "posing/constraints/constraint_com.h"
#include "render/page_fitting/page_fitting.h"
#include "scene/archive/archive_com.h"
#include "scene/archive/archive_nodes.h"
#include "scene/archive/archive_rebuild.h"
#include "scene/assets/assets_com.h"
#include "scene/cameras/archive_camera.h"
#include "scene/constraints/archive_constraint.h"
#include "scene/groups/archive_group.h"
#include "scene/library/lab_assets_tools.h"
#include "scene/lights/light_com.h"
#include "scene/notes/note3d_com.h"
#include "scene/props/archive_prop.h"
#include "scene/scene_models/archive_scene.h"
#include "viewport/cameras/camera_com.h"
#include "viewport/cameras/look_through.h"
#include "viewport/input/input_com.h"

namespace Kuvo3 {

BOOST_DESCRIBE_STRUCT(ConstraintSlider2, (), (cstIndex, cstName, boneName))
BOOST_DESCRIBE_STRUCT(ConstraintNode2, (), (cstType, sliders))
BOOST_DESCRIBE_STRUCT(ConstraintInfo2, (), (targetIndex, nodes))
BOOST_DESCRIBE_STRUCT(ArchiveNode2, (), (id, originIndex, name, index, cst))
BOOST_DESCRIBE_STRUCT(DIYFrame2, (), (fName, fType, nodes))
BOOST_DESCRIBE_STRUCT(DIYPreposing2, (), (id, baseId, frames))

namespace {

using Operation = pb::PreposingOperation;
using Preposign::PreposignMember;

constexpr std::string_view kDefaultFrame = "默认";

void Mark(SceneObject& object) {
    if (!object.GetComponent<PreposignMember>()) object.AddComponent<PreposignMember>();
}

bool IsRecorded(pb::NodeType type) {
    return std::ranges::find(PreposingCom::recordNode, type) != std::end(PreposingCom::recordNode);
}

/// Group members are recorded inside their group's node.
bool IsInGroup(const ArchiveBase& object) {
    const Ref<Transform> parent = object.GetTransform().Parent();
    return parent && parent->GetComponentInParent<ArchiveGroup>(Inactive::Include);
}

/// Whether the object is recorded inside the node of an object that holds it, as a group member is and as anything
/// attached to a recorded object is. Recorded on its own as well, it would be built twice. A constraint never is: no
/// node holds one, not even that of the group around the object that follows.
bool IsInsideANode(const ArchiveBase& object) {
    if (object.nodeType == pb::Constraint) return false;
    if (IsInGroup(object)) return true;
    for (Ref<ArchiveBase> holder = HolderOf(object); holder; holder = HolderOf(*holder)) {
        if (IsRecorded(holder->nodeType) && holder->GetObject().name != "c_0") return true;
    }
    return false;
}

/// Cameras, lights and constraints may share an origin index; a capture checks that no two other objects do.
bool IsRecordedUnderItsOrigin(pb::NodeType type) {
    return type != pb::Camera && type != pb::Light && type != pb::Constraint;
}

std::string ObjectText(const ArchiveBase& object) {
    return fmt::format("{}({}, {})", object.GetObject().name, object.index, object.id);
}

void ClearSelection() { World::Com<InputCom>()->UnSelectTargetObject(true); }

/// The id under which the object's node records it: an imported prop's node names its file rather than the prop's id.
std::string NodeId(const Ref<ArchiveBase>& object) {
    const Ref<ArchiveProp> prop = object.As<ArchiveProp>();
    return prop && !prop->importPath.empty() ? "@" + prop->importPath : object->id;
}

/// "c_0" and "c_1" stay current; any other camera gives way to "c_1".
void KeepViewCamera() {
    CameraCom& cameras = *World::Com<CameraCom>();
    const std::string current = cameras.GetCurVCameraID();
    cameras.SetVirtualCamera(current == "c_0" || current == "c_1" ? current : "c_1");
}

/// The preset's frames put in name order.
void SortFrames(pb::DIYPreposing& preset) {
    std::vector<pb::DIYFrame> frames(preset.frames().begin(), preset.frames().end());
    std::ranges::stable_sort(frames, DIYFrameComparer());
    preset.clear_frames();
    for (pb::DIYFrame& frame : frames) *preset.add_frames() = std::move(frame);
}

/// The preset's id record: as its configuration file keeps it (`forFile`), or as the log shows it, with the members'
/// names and indexes and without the frames' types.
DIYPreposing2 IdRecord(const pb::DIYPreposing& preset, bool forFile) {
    DIYPreposing2 record;
    record.id = preset.pid();
    for (const auto& entry : preset.baseids()) record.baseId.push_back(entry.value());
    for (const pb::DIYFrame& frame : preset.frames()) {
        DIYFrame2& to = record.frames.emplace_back();
        to.fName = frame.fname();
        if (forFile) to.fType = pb::DIYFrame::FrameType_Name(frame.ftype());
        for (const pb::ArchiveNode& node : frame.nodes()) {
            ArchiveNode2& member = to.nodes.emplace_back();
            member.id = node.id();
            member.originIndex = node.traninfo().originindex();
            if (!forFile) {
                member.name = node.name();
                member.index = node.index();
            }
            if (node.type() != pb::Constraint) continue;
            if (const auto info = ExtensionOf<pb::ConstraintInfo>(node))
                PreposingCom::SaveCst(*info, member.cst.emplace());
        }
    }
    return record;
}

/// A table as lines of texts separated by commas.
std::string CommaText(const TextSheet::Rows& rows) {
    std::string text;
    for (const std::vector<std::string>& row : rows) {
        for (size_t i = 0; i < row.size(); ++i) text += (i ? ", " : "") + row[i];
        text += "\r\n";
    }
    return text;
}

/// A name that the authors type, used as a file name in a folder of theirs.
bool IsPlainFileName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\") == std::string::npos;
}

void UnLockArchiveNode(pb::TranInfo& info) {
    for (pb::ChannelBoxNode& channel : *info.mutable_axis()) {
        channel.set_islimitmin(false);
        channel.set_islimitmax(false);
    }
    for (pb::TranInfo& child : *info.mutable_childs()) UnLockArchiveNode(child);
}

}  // namespace

// ---- Set-up and commands

void PreposingCom::OnCreate() {
    Listen(pb::Command::PreposingOperation, &PreposingCom::OnPreposingOpt);
    InitRootPath();
}

void PreposingCom::InitRootPath() {
    rootPath = DataFolder().string() + "/kuvolab_file_cache/assets/preposing/pre";
    std::filesystem::create_directories(rootPath);
}

void PreposingCom::OnPreposingOpt(pb::PreposingOperation request) {
    if (!Operate(request)) return;
    // Staging a frame or clearing one puts other objects in the scene; the host's outliner and its statistics hear of
    // it first. The statistics that each new object sent went out before that object joined the scene.
    switch (request.opertype()) {
        case Operation::Load:
        case Operation::PlayPose:
        case Operation::ClearPoseContent:
        case Operation::DeletePose:
            World::Com<AssetsCom>()->SendGetProjectInfoMsg();
            World::Com<ArchiveCom>()->SceneSnapshot();
            break;
        default: break;
    }
    request.set_opertype(Operation::OptFinish);
    ProtocalTools::SendProtocal(pb::Command::PreposingOperation, request);
}

bool PreposingCom::Operate(pb::PreposingOperation& request) {
    switch (request.opertype()) {
        case Operation::Save: {
            pb::DIYFrame frame = GetSceneDIYFrame(true);
            frame.set_fname(std::string(kDefaultFrame));
            // Saved again under its own id, a preset keeps its page ratio and its type and takes the scene as its one
            // frame; under another id the scene starts a preset of its own. Either way it is a new object, so a preset
            // cached under another id keeps what it holds; what was cached under this id is written over.
            Shared<pb::DIYPreposing> saved = MakeShared<pb::DIYPreposing>();
            if (curPre && curPre->pid() == request.pid()) {
                saved->set_maskwidth(curPre->maskwidth());
                saved->set_maskheight(curPre->maskheight());
                saved->set_onlyswitchthesametype(curPre->onlyswitchthesametype());
                saved->set_pretype(curPre->pretype());
            }
            preDic.erase(request.pid());
            curPre = std::move(saved);
            curPre->set_pid(request.pid());
            curPre->set_pname(request.optstr());
            *curPre->add_frames() = std::move(frame);
            Tip(SaveToLocal() ? "新建模板成功 " + request.pid() : "保存失败 ");
            return true;
        }
        case Operation::Load: {
            Shared<pb::DIYPreposing> preset = request.pid().empty() || request.path().empty()
                                                  ? MakeShared<pb::DIYPreposing>()
                                                  : GetPre(request.pid(), request.path());
            // A preset that cannot be loaded changes nothing: the current one stays current.
            if (!preset) return false;
            LoadPreposing(preset, request.fname());
            if (World::Com<AppreciationModeCom>()->isAppreciationPreMode ||
                (preset->maskwidth() > 0 && preset->maskheight() > 0)) {
                Utils::EasyLogV1(
                    fmt::format("Preposing Load : W :{} H : {}", preset->maskwidth(), preset->maskheight()));
            }
            return true;
        }
        case Operation::SaveScene: {
            pb::DIYFrame frame = GetSceneDIYFrame(false);
            frame.set_fname(request.optstr());
            pb::DIYPreposing scene;
            scene.set_pid(request.pid());
            scene.set_pname(request.optstr());
            *scene.add_frames() = std::move(frame);
            if (World::Com<SceneCom>()->SaveSceneToLocalKvm(scene)) Tip("新建场景成功 " + request.pid());
            return false;
        }
        case Operation::PlayPose:
        case Operation::SavePose:
        case Operation::AddPose:
        case Operation::ChangePoseName:
        case Operation::ClearPoseContent:
        case Operation::DeletePose:
        case Operation::ChangePreName:
        case Operation::ChangePreID:
        case Operation::RefreshOriginIndex:
        case Operation::ChangeMask:
            if (!curPre) return false;
            break;
        default: return true;
    }

    pb::DIYFrame* named = FindFrame(request.fname());
    switch (request.opertype()) {
        case Operation::PlayPose:
            ClearSelection();
            if (named) {
                PlayPrePose(*named);
                const auto [width, height, opacity, isOn] = World::Com<CameraCom>()->GetHollowOutMaskByIndex(-1);
                request.mutable_maskratio()->set_width(static_cast<float>(width));
                request.mutable_maskratio()->set_height(static_cast<float>(height));
            }
            return true;
        case Operation::SavePose:
            if (named) {
                pb::DIYFrame frame = GetSceneDIYFrame(true);
                frame.set_fname(request.fname());
                frame.set_ftype(static_cast<pb::DIYFrame::FrameType>(request.frametype()));
                *named = std::move(frame);
            } else {
                LogError("The template {} has no frame \"{}\" to take the scene", curPre->pid(), request.fname());
            }
            // The template is written either way, but a frame that it lacks took nothing: that is no saved frame.
            Tip(SaveToLocal() && named ? "保存分镜成功 " : "保存失败 ");
            return true;
        case Operation::AddPose: {
            pb::DIYFrame frame = GetSceneDIYFrame(true);
            frame.set_fname(request.fname());
            *curPre->add_frames() = frame;
            curFrame = std::move(frame);
            if (!SaveToLocal()) {
                Tip("保存失败 ");
                return true;
            }
            // The frame's whole text runs to kilobytes: it goes to the log, and the line a person reads names it.
            Log("成功添加分镜 {}", ToJson(curFrame));
            Tip("成功添加分镜 " + curFrame.fname());
            return true;
        }
        case Operation::ChangePoseName:
            if (named) {
                // The current frame keeps being current under its new name.
                if (curFrame.fname() == named->fname()) curFrame.set_fname(request.optstr());
                named->set_fname(request.optstr());
            }
            SaveToLocal();
            return true;
        case Operation::ClearPoseContent:
            if (named) named->clear_nodes();
            ClearSceneEntitys();
            SaveToLocal();
            ClearSelection();
            return true;
        case Operation::DeletePose:
            ClearSelection();
            if (named) {
                auto& frames = *curPre->mutable_frames();
                frames.erase(
                    std::ranges::find_if(frames, [named](const pb::DIYFrame& frame) { return &frame == named; }));
            }
            if (curPre->frames().empty()) {
                // No frame is left to be current.
                curFrame.Clear();
                ClearSceneEntitys();
            } else {
                PlayPrePose(curPre->frames(0));
            }
            return true;
        case Operation::ChangePreName:
            curPre->set_pname(request.optstr());
            SaveToLocal();
            return true;
        case Operation::ChangePreID:
            ForgetCached(curPre->pid());
            curPre->set_pid(request.optstr());
            SaveToLocal();
            return true;
        case Operation::RefreshOriginIndex: RefreshOriginIndex(); return true;
        case Operation::ChangeMask:
            curPre->set_maskwidth(request.maskwidth());
            curPre->set_maskheight(request.maskheight());
            Utils::EasyLogV1(fmt::format("ChangeMask : {} : {}", request.maskwidth(), request.maskheight()));
            return true;
        default: return true;
    }
}

void PreposingCom::Tip(const std::string& text) const { KuvoLab::EventManager::Post(UIEvent::IMMEDIATE_COMMAND, text); }

pb::DIYFrame* PreposingCom::FindFrame(const std::string& fName) const {
    if (!curPre) return nullptr;
    for (pb::DIYFrame& frame : *curPre->mutable_frames()) {
        if (frame.fname() == fName) return &frame;
    }
    return nullptr;
}

void PreposingCom::ForgetCached(const std::string& pId) {
    const auto cached = preDic.find(pId);
    if (cached != preDic.end() && cached->second == curPre) preDic.erase(cached);
}

// ---- Loading

Shared<pb::DIYPreposing> PreposingCom::GetPre(const std::string& pId, const std::string& path) {
    if (const auto cached = preDic.find(pId); cached != preDic.end()) return cached->second;
    std::optional<pb::DIYPreposing> loaded;
    if (path.find(".kvm") != std::string::npos) {
        loaded = ProtocalTools::ReadMsgFromFile<pb::DIYPreposing>(path);
    } else {
        loaded = World::Com<AssetsCom>()->AddPreposing(pId, path);
    }
    if (!loaded) {
        LogError("未加载到模板资源：{}", path);
        return nullptr;
    }
    SortFrames(*loaded);
    auto preset = MakeShared<pb::DIYPreposing>(std::move(*loaded));
    preDic[pId] = preset;
    return preset;
}

void PreposingCom::LoadPreposing(Shared<pb::DIYPreposing> pre, const std::string& fName) {
    if (!pre) throw Error("LoadPreposing: there is no preset");
    curPre = std::move(pre);
    ClearSelection();
    pb::DIYFrame frame = curPre->frames().empty() ? pb::DIYFrame() : curPre->frames(0);
    if (!fName.empty()) {
        if (const pb::DIYFrame* named = FindFrame(fName)) frame = *named;
    }
    PlayDefaultPose(frame);
    Log("模板信息：{}", GetNewPre());
}

// ---- Staging

void PreposingCom::LoadFrameContents(const pb::DIYFrame& frame) {
    std::vector<pb::KuvoContent> contents;
    for (const auto& entry : frame.contents()) contents.push_back(entry.value());
    World::Com<Point3DCom>()->LoadContents(contents);
}

void PreposingCom::ApplyAnimatedRange(const pb::DIYFrame& frame) {
    if (frame.ftype() != pb::DIYFrame::Animated) return;
    AnimModel& model = AnimModel::Instance();
    const auto rate = static_cast<float>(AnimCom::frameRate());
    // A preset is a file from outside, and the timeline draws a tick for every frame of its range.
    const auto held = [rate](float seconds) {
        return std::clamp(ToInt(std::trunc(seconds * rate)), 0, AnimModel::kLastFrame);
    };
    model.animBeginFrame = model.animPlayFrame = held(frame.animbegintime());
    model.animEndFrame = model.animStopFrame = held(frame.animendtime());
}

void PreposingCom::PlayDefaultPose(const pb::DIYFrame& frame) {
    curFrame = frame;
    ClearSceneEntitys();
    for (const pb::ArchiveNode* node : InRebuildOrder(curFrame.nodes())) {
        if (node->name() == "c_0") continue;
        if (const Ref<GoEntity> entity = World::Com<ArchiveCom>()->CreateArchiveNode(*node)) Mark(entity->GetObject());
    }
    KeepViewCamera();
    // The frame's points go to the contents it was taken with, not to those of the document it replaces.
    LoadFrameContents(curFrame);
    World::Com<Point3DCom>()->ReBindPoints();
    if (curFrame.has_ambinfo()) World::Com<LightCom>()->SetAmbNode(curFrame.ambinfo());
    ApplyAnimatedRange(curFrame);
}

void PreposingCom::PlayPrePose(const pb::DIYFrame& frame) {
    curFrame = frame;
    World::Com<ConstraintCom>()->DeleteAllPoseConstraint();
    World::Com<Point3DCom>()->DisableAllPoint();

    std::vector<Ref<ArchiveBase>> members;
    for (const Ref<ArchiveBase>& object : Ring::Get().Collect<ArchiveBase>()) {
        if (object->GetComponent<PreposignMember>()) members.push_back(object);
    }
    std::set<int> used;
    const auto matches = [&](const Ref<ArchiveBase>& member, const pb::ArchiveNode& node) {
        if (used.contains(member->index) || member->nodeType != node.type()) return false;
        switch (node.type()) {
            case pb::Light:
            case pb::Point3D: return true;
            case pb::Camera: return member->GetObject().name == node.name() || member->id == node.id();
            // A group's node carries no id: a group is known by its index, or else by its name.
            case pb::Group: return member->index == node.index() || member->GetObject().name == node.name();
            default: return NodeId(member) == node.id();
        }
    };
    // A frame stored before the channel box showed an object keeps no channels, and the ones shown since would still
    // tell where the object stood before: they are read again from where the frame puts it.
    for (const pb::ArchiveNode* node : InRebuildOrder(curFrame.nodes())) {
        const auto found = std::ranges::find_if(
            members, [&](const Ref<ArchiveBase>& member) { return member && matches(member, *node); });
        if (found != members.end()) {
            used.insert((*found)->index);
            (*found)->Unpack(*node);
            World::Com<ChannelBoxCom>()->RereadChannels(**found);
        } else if (const Ref<GoEntity> entity = World::Com<ArchiveCom>()->CreateArchiveNode(*node)) {
            Mark(entity->GetObject());
            used.insert(entity->id);
        }
    }

    // The markers of the frame before give way to the notes of the camera that this frame leaves current.
    World::Com<Note3DCom>()->ClearAllNote();
    // The view glides to the current camera's stored pose, and orbiting goes on from there.
    if (const Ref<ArchiveCamera> current = World::Com<CameraCom>()->curArchive) {
        World::Com<Note3DCom>()->SetNote3DVisable(current->cameraNode());
        current->UpdateVirtualPosToCamera(true, [] { World::Com<InputCom>()->UpdateCameraAngleData(); });
    }
    LoadFrameContents(curFrame);
    World::Com<Point3DCom>()->ReBindPoints();
    if (curFrame.has_ambinfo()) World::Com<LightCom>()->SetAmbNode(curFrame.ambinfo());
    KuvoPlayUtils::Pause();
    ApplyAnimatedRange(curFrame);
}

void PreposingCom::ClearSceneEntitys() {
    TimeLineCom& timeline = *World::Com<TimeLineCom>();
    std::vector<Ref<ArchiveBase>> removed;
    for (const Ref<ArchiveBase>& object : Ring::Get().Collect<ArchiveBase>()) {
        const std::string& name = object->GetObject().name;
        if (object->nodeType == pb::Ambient || name == "c_0" || name == "c_1") {
            // These stay as they are, but what the document keyed on them goes with it: a frame that records them
            // brings its own keys, and one that does not would otherwise play the document's, the camera's flight too.
            if (const Ref<AnimCom> moves = object->GetComponent<AnimCom>()) moves->DeleteAnim();
            timeline.CheckDeleteObject(object->index);
            continue;
        }
        removed.push_back(object);
    }
    for (const Ref<ArchiveBase>& object : removed) {
        if (!object) continue;
        timeline.CheckDeleteObject(object->index);
        Ring::Get().RemoveGoEntity(object->index, true);
    }
    // The sounds belong to the document the objects came from, not to any object: kept, they would play in the shots
    // of the scene built in its place and come along into the work made from it.
    std::vector<int> sounds;
    for (const auto& track : timeline.curTracks) {
        if (track->TrackType() == pb::SoundTrack) sounds.push_back(track->BindingIndex());
    }
    for (const int sound : sounds) timeline.RemoveTrack(sound, pb::SoundTrack);
}

// ---- Capture

pb::DIYFrame PreposingCom::GetSceneDIYFrame(bool canCheckId) {
    // Looking through an object only borrows it, as a scene save knows too: the frame records it under its own parent,
    // where the end of the look would leave it, and leaves out the temporary camera that carries it.
    const CameraCom& cameras = *World::Com<CameraCom>();
    const Ref<ArchiveCamera> viewCamera = cameras.AlignViewCamera();
    const auto carryOn = LendLookedThroughObject(cameras);

    std::vector<Ref<ArchiveBase>> captured;
    std::map<int, Ref<ArchiveBase>> byOrigin;
    for (const Ref<ArchiveBase>& object : Ring::Get().Collect<ArchiveBase>()) {
        if (!object || object->GetObject().name == "c_0" || !IsRecorded(object->nodeType) || IsInsideANode(*object))
            continue;
        if (viewCamera && object.Get() == viewCamera.Get()) continue;
        if (const Ref<ArchiveProp> prop = object.As<ArchiveProp>()) prop->bingActorIndexByPose = 0;
        if (const Ref<ArchiveScene> scene = object.As<ArchiveScene>()) scene->bingActorIndexByPose = 0;
        if (const Ref<ArchiveConstraint> constraint = object.As<ArchiveConstraint>()) {
            const Ref<Transform> target = constraint->GetTargetTran();
            if (!target || !target->GetObject().IsActiveInHierarchy()) continue;
            constraint->isPoseCst = true;
            constraint->SetIsEdit(false);
        }
        Mark(object->GetObject());
        captured.push_back(object);

        const int origin = object->tranInfo->originindex();
        if (canCheckId && origin != 0 && IsRecordedUnderItsOrigin(object->nodeType)) {
            const auto [held, isNew] = byOrigin.emplace(origin, object);
            if (!isNew) LogError("存在相同的originIndex{}  {}", ObjectText(*object), ObjectText(*held->second));
        }
    }
    std::ranges::stable_sort(captured, ArchiveBaseComparer());

    pb::DIYFrame frame;
    for (const Ref<ArchiveBase>& object : captured) {
        pb::ArchiveNode& node = *frame.add_nodes() = object->Archive();
        if (!node.has_anim()) continue;
        pb::KuvoAnimations animations;
        MapSet(*animations.mutable_anims(), node.anim().animname(), node.anim());
        MapSet(*frame.mutable_frameanimations(), object->index, std::move(animations));
        frame.set_animbegintime(std::min(frame.animbegintime(), node.anim().begin()));
        frame.set_animendtime(std::max(frame.animendtime(), node.anim().end()));
    }
    *frame.mutable_ambinfo() = World::Com<LightCom>()->ambNode();
    for (const pb::KuvoContent& content : World::Com<Point3DCom>()->GetContentDatas()) {
        MapSet(*frame.mutable_contents(), content.only_id(), content);
    }
    return frame;
}

// ---- Files

std::optional<std::filesystem::path> PreposingCom::PresetFile(const std::string& pId) const {
    const std::optional<std::filesystem::path> folder = TryConfinePath(rootPath, pId);
    if (!folder || pId.empty() || pId.find_first_of("/\\") != std::string::npos || pId == "." || pId == "..") {
        return std::nullopt;
    }
    return *folder / (pId + ".kvm");
}

bool PreposingCom::SaveToLocal() {
    if (!curPre) return false;
    ids.clear();
    curPre->clear_baseids();
    Utils::EasyLogV1(fmt::format("SaveM : {} {}", curPre->maskwidth(), curPre->maskheight()));
    std::set<std::string> seen;
    for (const pb::DIYFrame& frame : curPre->frames()) {
        for (const pb::ArchiveNode& node : frame.nodes()) {
            if (node.id().size() < 2 || !seen.insert(node.id()).second) continue;
            const int key = static_cast<int>(ids.size());
            ids[key] = node.id();
            auto& entry = *curPre->add_baseids();
            entry.set_key(key);
            entry.set_value(node.id());
        }
    }

    bool written = false;
    if (const auto file = PresetFile(curPre->pid())) {
        std::filesystem::create_directories(file->parent_path());
        written = ProtocalTools::WriteMsgToFile(*file, *curPre);
    } else {
        LogError("A preset id must be a plain file name, not \"{}\"", curPre->pid());
    }
    pb::SaveKuvoPoseDone done;
    done.set_errcode(written ? 0 : 1);
    ProtocalTools::SendProtocal(pb::Command::SaveKuvoPoseDone, done);
    return written;
}

void PreposingCom::RefreshOriginIndex() {
    std::vector<Ref<ArchiveBase>> objects = Ring::Get().Collect<ArchiveBase>();
    std::ranges::stable_sort(objects, ArchiveBaseComparer());
    // A frame's links (content points, constraints, the authors' configuration) name objects by origin index, so two
    // objects that a capture would record under one of them are told apart: the one whose own index it is keeps it, or
    // else the first in kind order; each other one takes its own index. Cameras, lights and constraints may share one.
    std::map<int, Ref<ArchiveBase>> holders;
    std::vector<Ref<ArchiveBase>> others;
    for (const Ref<ArchiveBase>& object : objects) {
        const int origin = object ? object->tranInfo->originindex() : 0;
        if (origin == 0 || !IsRecordedUnderItsOrigin(object->nodeType)) continue;
        if (object->index == origin && holders.emplace(origin, object).second) continue;
        others.push_back(object);
    }
    for (const Ref<ArchiveBase>& object : others) {
        if (holders.emplace(object->tranInfo->originindex(), object).second) continue;
        object->tranInfo->set_originindex(0);
        object->UpdateSelfOriginIndex();
    }
}

// ---- Authoring

void PreposingCom::SavaConfig() {
    if (!curPre) return;
    const std::optional<std::filesystem::path> file = PresetFile(curPre->pid());
    if (!file) return LogError("A preset id must be a plain file name, not \"{}\"", curPre->pid());
    std::filesystem::create_directories(file->parent_path());
    WriteFile(file->parent_path().string() + "/配置数据.json",
              platform::ToText(platform::ToJson(IdRecord(*curPre, /*forFile=*/true))));
    Tip("保存成功 ");
}

void PreposingCom::LoadConfig() {
    if (!curPre) return;
    const std::optional<std::filesystem::path> file = PresetFile(curPre->pid());
    if (!file) return LogError("A preset id must be a plain file name, not \"{}\"", curPre->pid());
    std::filesystem::create_directories(file->parent_path());
    const std::filesystem::path config = file->parent_path().string() + "/配置数据.json";
    if (!std::filesystem::exists(config)) return LogWarning("There is no configuration {} to read", config.string());
    // Read whole before anything changes, so that a damaged file leaves the preset as it was.
    DIYPreposing2 record;
    try {
        const platform::Json json = platform::ReadJsonFile(config);
        record = platform::FromJson<DIYPreposing2>(json, config.string());
        // A node without its origin index would silently reset the preset's; such a file was not written by us.
        for (const platform::Json& frame : json.value("frames", platform::Json::array())) {
            for (const platform::Json& node : frame.value("nodes", platform::Json::array())) {
                if (!node.contains("originIndex")) throw Error("a node has no origin index");
            }
        }
    } catch (const std::exception& failure) {
        return LogError("The configuration {} cannot be read: {}", config.string(), failure.what());
    }
    pb::DIYPreposing& preset = *curPre;
    for (size_t f = 0; f < record.frames.size() && std::cmp_less(f, preset.frames_size()); ++f) {
        pb::DIYFrame& frame = *preset.mutable_frames(static_cast<int>(f));
        const std::vector<ArchiveNode2>& nodes = record.frames[f].nodes;
        for (size_t n = 0; n < nodes.size() && std::cmp_less(n, frame.nodes_size()); ++n) {
            pb::ArchiveNode& node = *frame.mutable_nodes(static_cast<int>(n));
            node.mutable_traninfo()->set_originindex(nodes[n].originIndex);
            if (node.type() != pb::Constraint || !nodes[n].cst) continue;
            std::optional<pb::ConstraintInfo> info = ExtensionOf<pb::ConstraintInfo>(node);
            if (!info) continue;
            LoadCst(*nodes[n].cst, *info);
            node.mutable_ext()->PackFrom(*info);
        }
    }
    Tip("读取成功 ");
}

void PreposingCom::SaveCst(const pb::ConstraintInfo& from, ConstraintInfo2& to) {
    to.targetIndex = from.targetindex();
    for (const pb::ConstraintNode& node : from.nodes()) {
        ConstraintNode2& record = to.nodes.emplace_back();
        record.cstType = pb::ConstraintType_Name(node.csttype());
        for (const pb::ConstraintSlider& slider : node.sliders()) {
            record.sliders.push_back({slider.cstindex(), slider.cstname(), slider.bonename()});
        }
    }
}

void PreposingCom::LoadCst(const ConstraintInfo2& from, pb::ConstraintInfo& to) {
    to.set_targetindex(from.targetIndex);
    for (size_t i = 0; i < from.nodes.size() && std::cmp_less(i, to.nodes_size()); ++i) {
        pb::ConstraintNode& node = *to.mutable_nodes(static_cast<int>(i));
        const std::vector<ConstraintSlider2>& sliders = from.nodes[i].sliders;
        for (size_t j = 0; j < sliders.size(); ++j) {
            if (std::cmp_less(j, node.sliders_size())) {
                node.mutable_sliders(static_cast<int>(j))->set_cstindex(sliders[j].cstIndex);
                continue;
            }
            pb::ConstraintSlider& added = *node.add_sliders();
            added.set_value(100);
            added.set_bonename(sliders[j].boneName);
            added.set_cstname(sliders[j].cstName);
            added.set_cstindex(sliders[j].cstIndex);
        }
    }
}

std::filesystem::path PreposingCom::GetPosePath(const std::string& saveName) const {
    // "输入分镜名称" is what the name field shows before anything is typed.
    if (saveName.empty() || saveName == "输入分镜名称") return {};
    const std::string libraryPath = LabAssetsTools::GetRelativePathById(saveName);
    if (libraryPath.empty()) return {};
    const std::filesystem::path project = DataFolder().string() + "/assets/Project/";
    return TryConfinePath(project, libraryPath).value_or(std::filesystem::path());
}

void PreposingCom::OnSaveCst(const std::string& saveName) {
    const std::filesystem::path path = GetPosePath(saveName);
    if (path.empty()) return Tip("未找到这个名称对应的路径 " + saveName);
    if (!curPre) return LogError("There is no preset whose constraints could be written beside {}", saveName);
    const OrderedMap<std::string, std::vector<std::string>> links = PreposingTools::GetCst(*curPre);
    Log("模板信息：{}", platform::ToText(platform::ToJson(links)));
    SaveCstToPoseConfig(path, saveName, links);
}

void PreposingCom::SaveCstToPoseConfig(const std::filesystem::path& path, const std::string& saveName,
                                       const OrderedMap<std::string, std::vector<std::string>>& links) const {
    if (!IsPlainFileName(saveName)) return LogError("A pose name must be a plain file name, not \"{}\"", saveName);
    const std::filesystem::path file = path / (saveName + ".xlsx");
    if (!std::filesystem::is_regular_file(file)) return LogError("本地不存在该Pose文件 ：{}", file.string());
    try {
        Log("file_name  {}", file.string());
        // A table of an older export may be plain text; it is logged as it stands.
        const Bytes old = ReadFile(file);
        const std::optional<TextSheet::Rows> oldRows = TextSheet::Read(old);
        Log("旧数据信息：{}", oldRows ? CommaText(*oldRows) : std::string(AsText(old)));
        WriteFile(path.string() + "/约束数据.xlsx", platform::ToText(platform::ToJson(links)));
        Tip("保存成功 ");
        // One row a frame: its name, then each link.
        TextSheet::Rows rows;
        for (const auto& [frame, found] : links) {
            std::vector<std::string>& row = rows.emplace_back(1, frame);
            row.insert(row.end(), found.begin(), found.end());
        }
        WriteFile(file, TextSheet::Write(rows));
    } catch (const std::exception& failure) {
        LogError("The constraints of {} cannot be written: {}", saveName, failure.what());
    }
}

void PreposingCom::ClearLimit() {
    if (!curPre) return;
    for (pb::DIYFrame& frame : *curPre->mutable_frames()) {
        for (pb::ArchiveNode& node : *frame.mutable_nodes()) {
            if (node.type() == pb::Actor) UnLockArchiveNode(*node.mutable_traninfo());
        }
    }
    SaveToLocal();
    Tip("清除完成 ");
}

void PreposingCom::SendOpenPainting(int maskH, int maskW) {
    const Vec2Int screen = Screen::Get().size;
    Rect page{0, 0, static_cast<float>(screen.x), static_cast<float>(screen.y)};
    if (maskH > 0 && maskW > 0) {
        int width = screen.x, height = screen.y;
        if (screen.y >= screen.x) {
            height = ToInt(std::trunc(static_cast<double>(maskH) / maskW * screen.x));
        } else {
            width = ToInt(std::trunc(static_cast<double>(maskW) / maskH * screen.y));
        }
        Utils::EasyLogV1(fmt::format("Preposing Load : W :{} H : {}", maskW, maskH));
        page = ResizePagesize(width, height,
                              {static_cast<float>(screen.x), static_cast<float>(screen.y), KuvoUtils::IsPad()});
    }
    pb::OpenPainting request;
    request.mutable_kuvolayer();
    for (pb::Size* size : {request.mutable_pagesize(), request.mutable_originsize()}) {
        size->set_width(page.width);
        size->set_height(page.height);
    }
    request.set_type(pb::OpenPainting::Normal);
    ProtocalTools::QueueProtocal(pb::Command::OpenPainting, request);
}

OrderedMap<std::string, std::vector<std::string>> PreposingTools::GetCst(const pb::DIYPreposing& preset) {
    OrderedMap<std::string, std::vector<std::string>> links;
    for (const pb::DIYFrame& frame : preset.frames()) {
        std::map<int, const pb::ArchiveNode*> byOrigin;
        for (const pb::ArchiveNode& node : frame.nodes()) {
            if (node.traninfo().originindex() != 0) byOrigin[node.traninfo().originindex()] = &node;
        }
        for (const pb::ArchiveNode& node : frame.nodes()) {
            if (node.type() != pb::Constraint) continue;
            const std::optional<pb::ConstraintInfo> info = ExtensionOf<pb::ConstraintInfo>(node);
            if (!info) continue;
            std::vector<std::string> found = GetCstInfo(byOrigin, *info);
            if (found.empty()) continue;
            std::vector<std::string>& entry = links[frame.fname()];
            entry.insert(entry.end(), found.begin(), found.end());
        }
    }
    return links;
}

std::vector<std::string> PreposingTools::GetCstInfo(const std::map<int, const pb::ArchiveNode*>& nodes,
                                                    const pb::ConstraintInfo& constraint) {
    std::vector<std::string> links;
    const auto target = nodes.find(constraint.targetindex());
    if (target == nodes.end()) return links;
    for (const pb::ConstraintNode& node : constraint.nodes()) {
        if (node.csttype() != pb::CstParent) continue;
        for (const pb::ConstraintSlider& slider : node.sliders()) {
            const auto source = nodes.find(slider.cstindex());
            if (source == nodes.end()) continue;
            links.push_back(fmt::format("{}_{}&{}&{}_{}", source->second->id(),
                                        source->second->traninfo().originindex(), slider.bonename(),
                                        target->second->id(), target->second->traninfo().originindex()));
        }
    }
    return links;
}

std::string PreposingCom::GetNewPre() const {
    return curPre ? platform::ToText(platform::ToJson(IdRecord(*curPre, /*forFile=*/false))) : "null";
}

}  // namespace Kuvo3
