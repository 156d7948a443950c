/*
 * Runs an editing session for one character, driven by DiyActorOperation commands. The stage goes
 * from Idle through SwitchingIn to Editing, then through Leaving and SwitchingOut back to Idle,
 * and requests that do not fit the current stage are ignored. The user's scene is held in
 * templeScene meanwhile and handed back at the end. While editing, commands change the actor or
 * are answered with its current values, and a height ruler can be shown above its head.
 */
#include "actor/editing/edit_mode_com.h"

#include "actor/body/body_rebinding.h"
#include "actor/editing/diy_body_height_plane.h"
#include "actor/rig/morph/morph_component.h"
#include "common/timers/global_time_com.h"
#include "common/tools/utils.h"
#include "core/bus/protocal_tools.h"
#include "core/events/event_manager.h"
#include "core/events/ui_event.h"
#include "core/resources/res_com.h"
#include "messages/json.h"
#include "platform/humanoid/animator.h"
#include "posing/drives/actor_driver_com.h"
#include "scene/actors/archive_actor.h"
#include "scene/archive/archive_com.h"
#include "scene/assets/assets_com.h"
#include "scene/library/lab_assets_tools.h"
#include "viewport/input/input_com.h"

namespace Kuvo3 {
namespace {

using Request = pb::DiyActorOperation;

constexpr std::string_view kBaseBodies[] = {"ch_vriod_001", "ch_vriod_002", "ch_vriod_003", "ch_cc_001", "ch_cc_002"};

/// Long enough for the last change of colour to be composed, so that it is among the textures that are saved.
constexpr int kLeaveDelay_ms = 100;
constexpr int kOverviewDelay_ms = 50;

// Accepts an actor itself or a scene, from which it takes the first actor directly below; deeper
// nodes are not searched. The result is a copy, so it can be altered without touching the file's
// node.
std::optional<pb::ArchiveNode> ActorOf(const pb::ArchiveNode& node) {
    if (node.type() == pb::Actor) return node;
    if (node.type() != pb::Scene) return std::nullopt;
    const auto actor = std::ranges::find(node.nodes(), pb::Actor, &pb::ArchiveNode::type);
    return actor == node.nodes().end() ? std::nullopt : std::optional(*actor);
}

const pb::DiyActorParamPrefab& RecordOf(const Request& request) {
    if (request.prefabs().empty()) throw Error("{} came without a record", Request::OperType_Name(request.opertype()));
    return request.prefabs(0);
}

}  // namespace

void EditModeCom::OnCreate() { Listen(pb::Command::DiyActorOperation, &EditModeCom::OnDiyActorOperation); }

bool EditModeCom::CanEditActorById(std::string_view id) { return std::ranges::count(kBaseBodies, id) > 0; }

// ---- The command

void EditModeCom::OnDiyActorOperation(const Request& request) {
    Log("DiyActorOperation  {}", ToJson(request));
    switch (request.opertype()) {
        case Request::BeginEdit: return BeginEdit(request.operstr());
        case Request::ReEdit: return ReEdit(request.operstr());
        case Request::CancelEdit: return EndEdit(false, "");
        case Request::SaveEdit: return EndEdit(true, request.operstr());
        default: break;
    }
    // isEditActor is set before the actor has been added, so the second test covers the time in
    // which it is still loading.
    if (!isEditActor || !curActor) return;
    ChangeActor(request);
    // The two functions handle separate kinds of operation, so a request has an effect in one of
    // them at most.
    AnswerQuery(request);
}

void EditModeCom::ChangeActor(const Request& request) {
    const Part part = request.ptype();
    const std::string& text = request.operstr();
    switch (request.opertype()) {
        case Request::SavePrefab: return SavePrefab(RecordOf(request));
        case Request::SetCurParam: return SetCurData(RecordOf(request));
        case Request::SetPrefab:
            if (text == "none") return ClearCurData(part);
            // An empty result, here or from the file below, leaves the look as it was.
            return ApplyPreset(World::Com<ActorDriverCom>()->GetActorDiyPrefab(actId, text));
        case Request::SetSelfPrefab: return ApplyPreset(ProtocalTools::ReadMsgFromFile<Look>(text));
        case Request::SetMatColor:
            if (!request.has_opercolor()) return LogError("SetMatColor came without a colour");
            curActor->SetMatColor(part, text, ProtocalTools::Color256ToColor(request.opercolor()));
            if (request.operbool()) curActor->UniformColor(part);
            return;
        case Request::SetIntensity: return curActor->SetIntensity(part, request.operfloat());
        case Request::SetMapIsOverlay: return curActor->SetMapIsOverlay(part, request.operbool());
        case Request::SetColorEnable: return curActor->SetColorEnable(part, request.operbool());
        case Request::UniformColor: return curActor->UniformColor(part);
        default: return;
    }
}

// Takes the request by value, fills the answer into that copy and sends it back under the same
// command, so the part and the text of the question come back with it.
void EditModeCom::AnswerQuery(Request query) const {
    const Part part = query.ptype();
    switch (query.opertype()) {
        case Request::GetMatColor:
            *query.mutable_opercolor() = ProtocalTools::Color32ToColor256(curActor->GetMatColor(part, query.operstr()));
            break;
        case Request::GetIntensity: query.set_operfloat(curActor->GetIntensity(part)); break;
        case Request::GetMapIsOverlay: query.set_operbool(curActor->GetMapIsOverlay(part)); break;
        case Request::GetColorEnable: query.set_operbool(curActor->GetColorEnable(part)); break;
        // Operations that are no query must leave here, or they would be sent back as if they had
        // been answered.
        default: return;
    }
    ProtocalTools::SendProtocal(pb::Command::DiyActorOperation, query);
}

void EditModeCom::ApplyPreset(const std::optional<Look>& preset) {
    if (!preset) return;
    SetCurData(*preset);
    if (preset->ptype() == pb::Body) UpdateHeightPanelPos();
}

// ---- Entering

void EditModeCom::BeginEdit(const std::string& id) {
    if (stage_ != Stage::Idle) return;
    isReEdit = false;
    actId = id;
    EnterEditMode();
}

void EditModeCom::ReEdit(const std::filesystem::path& file) {
    if (stage_ != Stage::Idle) return;
    isReEdit = true;
    reeditNodeName = file.stem().string();
    // Cleared before the file is read, so that a failed read cannot leave the actor of an earlier
    // edit behind. The stage is still Idle on both early returns, so another edit can be started.
    reeditArchiveNode.reset();
    reeditNode = ProtocalTools::ReadMsgFromFile<pb::DIYNode>(file);
    if (!reeditNode) return;

    reeditArchiveNode = ActorOf(reeditNode->node());
    if (!reeditArchiveNode) return LogError("There is no actor to edit in {}", file.string());
    actId = reeditArchiveNode->id();
    EnterEditMode();
}

void EditModeCom::EnterEditMode() {
    if (stage_ != Stage::Idle) return;
    World::Com<ArchiveCom>()->EnterDiyActorScene([this](pb::KuvoScene kept) { OnStageReady(std::move(kept)); });
    // Set after the call, so that an exception from it leaves the stage Idle. This relies on the
    // callback running later, because OnStageReady moves the stage on to Editing.
    stage_ = Stage::SwitchingIn;
}

void EditModeCom::OnStageReady(pb::KuvoScene usersScene) {
    World::Com<ResCom>()->DIYCommonRTGC();
    templeScene = std::move(usersScene);
    isEditActor = true;
    stage_ = Stage::Editing;
    // Loading may finish after this edit has ended or another has begun. The callback keeps the
    // number of its own edit: if it holds 1 while editCount_ is already 2, it does nothing. The
    // stage test covers an edit that has ended with no new one after it.
    LabAssetsTools::CheckActorExtLoad(actId, [this, edit = ++editCount_] {
        if (edit == editCount_ && stage_ == Stage::Editing) AddActorFinish();
    });
}

void EditModeCom::AddActorFinish() {
    const Ref<GoEntity> entity = World::Com<AssetsCom>()->AddActor(actId);
    if (!entity) return;
    curActor = entity->GetComponent<ArchiveActor>();
    mc = curActor->GetComponentInChildren<MorphComponent>();

    if (isReEdit && reeditArchiveNode) {
        // Its look is composed again from the body's own textures, so that every layer can be changed.
        reeditArchiveNode->clear_texpack();
        curActor->Unpack(*reeditArchiveNode);
    } else if (const Look* look = curActor->defaultDpp()) {
        // A new character starts from its default look, if it has one; a character edited again
        // gets its stored node instead.
        ReadActorDpp(*curActor, *look, pb::Default);
    }
}

// ---- Leaving

void EditModeCom::EndEdit(bool isSave, const std::string& name) {
    // Leaving is no longer Editing, so a second save or cancel during the delay is ignored and
    // cannot change saveName.
    if (stage_ != Stage::Editing) return;
    saveName = name;
    World::Com<InputCom>()->UnSelectTargetObject(true);
    stage_ = Stage::Leaving;
    GlobalTimeCom::RunOnce("EditModeCom_EndEdit", kLeaveDelay_ms, [this, isSave] { FinishEdit(isSave); });
}

void EditModeCom::FinishEdit(bool isSave) {
    // Should anything fail from here on, the user can go on editing and try again.
    stage_ = Stage::Editing;
    // A save requested before the actor has arrived has nothing to write and leaves the mode like
    // a cancel.
    const bool hasCharacter = isSave && curActor;
    // Writing comes before anything is taken down, so after a failure the ruler, the actor and the
    // edit scene are all still there.
    if (hasCharacter && !WriteActor()) return;
    if (heightPlane) heightPlane->GetObject().Destroy();
    heightPlane = nullptr;
    QuitEditScens(hasCharacter);
}

bool EditModeCom::WriteActor() {
    // A name with a slash or backslash is taken as a path: "looks/hero" is used as it stands,
    // while "hero" is turned into a file by ArchiveCom.
    const bool isPath = saveName.find_first_of("/\\") != std::string::npos;
    savedFile_ = isPath ? std::filesystem::path(saveName) : ArchiveCom::ItemFile(pb::SaveKuvoPose::Actor, saveName);
    SaveActorDpp(*curActor);

    pb::SaveKuvoPose request;
    request.set_opertype(pb::SaveKuvoPose::Save);
    request.set_opertarget(pb::SaveKuvoPose::Actor);
    request.set_id(saveName);
    request.set_path(savedFile_.string());
    request.set_optindex(curActor->index);
    if (!World::Com<ArchiveCom>()->SaveItem(request)) return false;
    EventManager::Post(UIEvent::IMMEDIATE_COMMAND, request.id() + request.path() + "  已完成！");
    return true;
}

void EditModeCom::QuitEditScens(bool isSave) {
    if (!isEditActor) return;
    isEditActor = false;
    stage_ = Stage::SwitchingOut;
    Utils::ClearBaseTexts();
    // The stage stays at SwitchingOut until the callback runs, which keeps a new edit from
    // starting. saveName and savedFile_ therefore still belong to this edit when the callback
    // reads them.
    World::Com<ArchiveCom>()->QuitEditScene(std::move(templeScene), [this, isSave] {
        stage_ = Stage::Idle;
        // Only a newly made character is loaded into the user's scene. After a cancel there is
        // none, and after a second edit the file is saved without being loaded here.
        if (!isSave || isReEdit) return;
        pb::LoadKuvoPose request;
        request.set_opertarget(pb::LoadKuvoPose::Actor);
        request.set_id(saveName);
        request.set_path(savedFile_.string());
        ProtocalTools::QueueProtocal(pb::Command::LoadKuvoPose, request);
        GlobalTimeCom::RunOnce("OVER_VIEW_REFRESH", kOverviewDelay_ms,
                               [] { EventManager::Post(UIEvent::OVER_VIEW_REFRESH); });
    });
}

// ---- The height ruler

void EditModeCom::SetCanShow(bool canShow) {
    canShowHeight = canShow;
    UpdateHeiShow();
}

void EditModeCom::SetBodyHeightActive(bool isShow) {
    heightActive = isShow;
    UpdateHeiShow();
}

void EditModeCom::UpdateHeiShow() {
    if (!curActor) return;
    // Made on first use and kept until the edit ends, even if it is to be hidden at once, so
    // GetHeight has a ruler to read. Create throws for an actor without a head.
    if (!heightPlane) heightPlane = DiyBodyHeightPlane::Create(*curActor);
    // Both switches must be on for the ruler to show. The state is set before the update below,
    // which passes over an inactive ruler; one that is shown again is thus placed for the current
    // shape.
    heightPlane->GetObject().SetActive(heightActive && canShowHeight);
    UpdateHeightPanelPos();
}

void EditModeCom::UpdateHeightPanelPos() {
    if (heightPlane && heightPlane->GetObject().IsActive()) heightPlane->ResetHeightByBlendsha();
}

float EditModeCom::GetHeight() const {
    if (heightPlane) return heightPlane->GetHeight();
    LogError("There is no height ruler to read");
    return 0;
}

void EditModeCom::CheckRebindBonesVRoid() {
    if (!curActor) return;
    const float height = GetHeight();
    // The figures are for the log alone, with the head's height turned into centimetres to match.
    // Without a ruler the height is 0, so this test also avoids dividing by it; the rebinding
    // takes place either way.
    if (heightPlane) {
        const float head = curActor->GetComponentInChildren<Animator>()->GetBone(HumanBone::Head)->Position().y * 100;
        Log("CheckRebindBonesVRoid {}  {}   {} {}", height, head, height - head, head / height);
    }
    BonesTools::RebindBonesVRoid(*curActor);
    // Placed again after the rebinding, and directly, so that a hidden ruler is brought up to date
    // as well.
    if (heightPlane) heightPlane->ResetHeightByBlendsha();
}

}  // namespace Kuvo3
