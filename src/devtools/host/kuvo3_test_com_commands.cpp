// Commands of the host simulator that a host would send: figures, test poses, deletions, the scene tree and the pose
// of the selected figure; and the debug keys of developers.

#include "actor/rig/ik/ik_component.h"
#include "common/models/res_object.h"
#include "common/tools/command_keys.h"
#include "common/tools/path_tools.h"
#include "common/utils/rig_maintenance.h"
#include "core/bus/protocal_tools.h"
#include "core/events/event_manager.h"
#include "core/events/main_event.h"
#include "core/preferences/preference_setting_com.h"
#include "core/world/ring.h"
#include "devtools/host/kuvo3_test_com.h"
#include "messages/Operation.pb.h"
#include "messages/Resources.pb.h"
#include "platform/animation/clip_player.h"
#include "platform/assets/resources.h"
#include "platform/device/folders.h"
#include "platform/io/files.h"
#include "platform/rendering/renderer.h"
#include "scene/actors/archive_actor.h"
#include "scene/archive/archive_base.h"
#include "scene/archive/archive_com.h"
#include "scene/behaviours/test_blend_shape.h"
#include "viewport/selection/selected_target.h"

namespace KuvoLab {
namespace {

// Goes out as the id of each request from QueuePose, whichever code was asked for.
constexpr std::string_view kTestPoseId = "pose_cp1_006";
// A skeleton with a clip of its own, whose bones have the figures' names.
constexpr std::string_view kReferenceSkeleton = "Gebulin_Gujia_ani_p";

// Null both when nothing is selected and when the selection is not a figure, so callers need only
// one check.
Ref<ArchiveActor> SelectedActor() {
    const Ref<GoEntity> entity = Ring::Get().GetGoEntity<SelectedTarget>();
    return entity ? entity->GetComponent<ArchiveActor>() : nullptr;
}

// Builds the request shared by body and hand poses; only the type tells the receiver which part to
// pose. The request is queued and not carried out here, so nothing has changed yet on return.
void QueuePose(const std::string& code, const std::filesystem::path& path, pb::PlayPose::PoseType type) {
    pb::PlayPose request;
    request.set_pose(code);
    request.set_path(path.string());
    request.set_id(std::string(kTestPoseId));
    request.set_type(type);
    ProtocalTools::QueueProtocal(pb::Command::PlayPose, request);
}

}  // namespace

std::filesystem::path Kuvo3TestCom::TestPoseFile(bool isHand) {
    const std::string name = isHand ? "pose/pose_cp1_006.kvp" : "Pose/pose_cp1_006.kvp";
    // The two folders differ only in case, which not every disk tells apart.
    const std::filesystem::path folder = StreamingAssetsFolder() / "Kuvo3TestRes";
    // When no file matches, the plain path is returned all the same, so a missing file shows up
    // where it is read and not here.
    return FindFileIgnoringCase(folder, name).value_or(folder / name);
}

void Kuvo3TestCom::AddActor(const ResObject& resObject) {
    pb::AddActor request;
    request.set_id(resObject.file_name);
    request.set_postype(pb::AddActor::Center);
    // A uri that leads out of the library's cache throws here, and nothing is queued.
    request.set_path(PathTools::GetFileCache(resObject.uri));
    // The preference is read now, so a later change does not affect a request that is already
    // queued.
    request.set_isautorank(PreferenceSettingCom::Values().isAutoRank);
    ProtocalTools::QueueProtocal(pb::Command::AddActor, request);
}

// The code only travels in the request; the file is the same test pose for any code.
void Kuvo3TestCom::PlayPose(const std::string& code) { QueuePose(code, TestPoseFile(false), pb::PlayPose::Body); }

void Kuvo3TestCom::PlayHand(const std::string& code, bool isLeft) {
    // Both hands use the same file, and the type alone tells left from right.
    QueuePose(code, TestPoseFile(true), isLeft ? pb::PlayPose::LeftHand : pb::PlayPose::RightHand);
}

// Sends a fixed face by its code alone. Unlike the requests from QueuePose, it carries neither
// path nor id.
void Kuvo3TestCom::SwitchFace() {
    pb::PlayPose request;
    request.set_pose("2");
    request.set_type(pb::PlayPose::PoseFace);
    ProtocalTools::QueueProtocal(pb::Command::PlayPose, request);
}

// Only queues the deletion, so the entity is still there when this returns.
void Kuvo3TestCom::DelTarget(const GoEntity& entity) {
    Log("Del Object[{}]", entity.id);
    pb::DelObject request;
    request.set_object(entity.id);
    ProtocalTools::QueueProtocal(pb::Command::DelObject, request);
}

void Kuvo3TestCom::DetectSelectTarget() {
    const Ref<GoEntity> selected = Ring::Get().GetGoEntity<SelectedTarget>();
    // curEntity is kept when the selection is cleared, so it holds the last entity that was
    // selected and not strictly the current one.
    if (selected && selected != curEntity) curEntity = selected;
}

void Kuvo3TestCom::SaveCurActorPose() {
    const Ref<ArchiveActor> actor = SelectedActor();
    if (!actor) return;
    // Inactive children are searched too, so the pose can be saved while the part with the IK
    // component is switched off.
    const Ref<IKComponent> ik = actor->GetComponentInChildren<IKComponent>(Inactive::Include);
    if (!ik) return;
    const pb::PoseLibItem item = ProtocalTools::ArchivePoseLibItem({}, ik->ArchivePose(pb::SaveKuvoPose::Pose));
    const std::filesystem::path path = BesideData("/../Output/PoseTmp.pose");
    // Creates the folder when it is missing; an existing one is no error.
    std::filesystem::create_directories(path.parent_path());
    // Having no figure or no IK returns quietly above, as there is nothing to save. A failed write
    // throws, as otherwise the pose would seem to be saved.
    if (!ProtocalTools::WriteMsgToFile(path, item)) throw Error("The pose could not be written to {}", path.string());
}

void Kuvo3TestCom::SceneTree(const TreeVisitor& cb) { VisitTree(World::Com<ArchiveCom>()->SceneTree(), cb); }

// Reports a parent before its children, with 1 for a node that has children and 0 for a leaf. The
// root is not reported. A root that holds a group with one child, then a leaf, gives (1, depth 0),
// (0, depth 1), (0, depth 0).
void Kuvo3TestCom::VisitTree(const pb::ArchiveNode& root, const TreeVisitor& cb) {
    // A std::function because the visitor calls itself by name, which a plain auto lambda cannot
    // do.
    const std::function<void(const pb::ArchiveNode&, int)> visit = [&](const pb::ArchiveNode& node, int depth) {
        if (node.nodes_size() == 0) return cb(0, depth, node);
        cb(1, depth, node);
        for (const pb::ArchiveNode& child : node.nodes()) visit(child, depth + 1);
    };
    for (const pb::ArchiveNode& node : root.nodes()) visit(node, 0);
}

void Kuvo3TestCom::ScanSceneTree(const ArchiveVisitor& cb, ArchiveBase& ar, int index) {
    // The list holds the archive itself and those at any depth below it, inactive ones included.
    // Fewer than two entries therefore mean that it is a leaf.
    const std::vector<Ref<ArchiveBase>> below = ar.GetComponentsInChildren<ArchiveBase>(Inactive::Include);
    if (below.size() < 2) return cb(0, index, ar);
    cb(1, index, ar);
    for (const Ref<ArchiveBase>& child : below) {
        // Takes direct children only. Deeper ones are reached by the recursion, and without this
        // check they would be reported more than once and at the wrong depth.
        if (child.Get() == &ar || child->GetTransform().Parent().Get() != &ar.GetTransform()) continue;
        ScanSceneTree(cb, *child, index + 1);
    }
}

// ---- Debug keys

namespace {

// The debug keys can be asked for without a simulator at hand; when there is none, this is false
// and they read as not pressed.
bool DeveloperMode() {
    const Ref<Kuvo3TestCom> simulator = Kuvo3TestCom::Get();
    return simulator && simulator->ShowDebugPannel();
}

}  // namespace

// The mode is checked first, so for ordinary users the keyboard is not even asked.
bool Kuvo3TestCom::DebugKeyPressed(platform::Key key) { return DeveloperMode() && CommandKeys::WasPressed(key); }

bool Kuvo3TestCom::DebugKeyHeld(platform::Key key) { return DeveloperMode() && CommandKeys::IsHeld(key); }

void Kuvo3TestCom::DebugKeys() {
    // Ctrl+A resets the scene, which a user who selects all would lose: developers only.
    if (!showDebugPannel_ || !CommandKeys::IsHeld(platform::Key::LeftControl)) return;
    using Action = void (*)(Kuvo3TestCom&);
    // The entries are plain function pointers, which only lambdas without captures convert to.
    // That is why the simulator is passed in as self.
    static constexpr std::pair<platform::Key, Action> kKeys[] = {
        {platform::Key::B,
         [](Kuvo3TestCom&) {
             const Ref<SceneObject> skeleton = Resources::Instantiate(kReferenceSkeleton);
             const Ref<ClipPlayer> player = skeleton ? skeleton->GetComponent<ClipPlayer>() : nullptr;
             // A skeleton that could not be made and one without a clip end in the same error. The
             // check must stay before front(), which needs at least one state.
             if (!player || player->States().empty()) throw Error("\"{}\" has no clip", kReferenceSkeleton);
             const AnimationClip& clip = *player->States().front().clip;
             player->Sample(clip, 1);
             LogError("The clip of \"{}\" lasts {} s", kReferenceSkeleton, clip.Length());
         }},
        {platform::Key::L,
         [](Kuvo3TestCom&) {
             Ring::Get().Execute<ArchiveActor>([](ArchiveActor& actor) {
                 Log("Find Doll : {}", actor.GetObject().name);
                 for (const Ref<SkinnedMeshRenderer>& mesh :
                      actor.GetComponentsInChildren<SkinnedMeshRenderer>(Inactive::Include)) {
                     Log("{}", mesh->GetObject().name);
                     // The name has to match exactly; other meshes are only listed in the log.
                     if (mesh->GetObject().name != "Blend_Face") continue;
                     Log("Find Face");
                     static constexpr std::string_view kShapes[] = {"Expssion.Fcl_MTH_OShape",
                                                                    "Expssion.Fcl_EYE_CloseShape"};
                     TestBlendShape::RebuildBlendShape(*mesh, kShapes, 3);
                 }
             });
         }},
        {platform::Key::Z,
         [](Kuvo3TestCom& self) {
             if (!self.footSkeleton || !self.curSkeleton) return;
             for (const Ref<Transform>& foot :
                  self.footSkeleton->GetComponentsInChildren<Transform>(Inactive::Include)) {
                 // Any name that contains "Foot" counts, so left and right feet are both found,
                 // and so are bones whose longer names include it.
                 if (foot->GetName().find("Foot") == std::string::npos) continue;
                 for (const Ref<Transform>& bone :
                      self.curSkeleton->GetComponentsInChildren<Transform>(Inactive::Include)) {
                     if (bone->GetName() != foot->GetName()) continue;
                     LogError("{} : {} => {}", bone->GetName(), bone->Position(), foot->Position());
                     bone->SetPosition(foot->Position());
                     // Only the first bone with the same name is moved to the foot's position in
                     // the world.
                     break;
                 }
             }
         }},
        {platform::Key::A,
         [](Kuvo3TestCom& self) {
             // The test file is set before the reset is posted, so that it is already in place for
             // whatever handles the event.
             self.Set2DTestFile(pb::OpenPainting::Normal, "2");
             EventManager::Post(MainEvent::SCENE_RESET);
         }},
        {platform::Key::C, [](Kuvo3TestCom& self) { self.Capture(); }},
        {platform::Key::T,
         [](Kuvo3TestCom&) {
             if (const Ref<ArchiveActor> actor = SelectedActor()) KuvoUtils::ResetAnimationIKFK(actor->GetTransform());
         }},
    };
    for (const auto& [key, action] : kKeys) {
        if (!CommandKeys::WasPressed(key)) continue;
        action(*this);
        // One action per call: if two keys go down together, the one that stands first in the
        // table wins.
        return;
    }
}

}  // namespace KuvoLab
