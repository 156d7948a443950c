/*
 * Answers the host's commands for lights and keeps the state shared by the whole scene: the
 * ambient light, the presets read so far and the shadow floor. Lights are not stored here; they
 * are looked up in the `Ring` by light id, archive index or object name. Handlers registered in
 * `OnCreate` find or make a light and change it, and a node edit also records an undo step. Work
 * on the ambient light goes through `Ambient()`, which finds or makes it first. Presets are cached
 * by id when read, and written from the scene's lights, camera and ambient light.
 */
#include "scene/lights/light_com.h"

#include "common/tools/comparers.h"
#include "common/utils/geometry.h"
#include "core/bus/protocal_tools.h"
#include "core/events/event_manager.h"
#include "core/events/ui_event.h"
#include "core/preferences/preference_setting_com.h"
#include "core/undo/commits.h"
#include "core/undo/oper_stack_com.h"
#include "core/world/ring.h"
#include "messages/equality.h"
#include "platform/assets/resources.h"
#include "platform/device/folders.h"
#include "platform/io/files.h"
#include "platform/rendering/light.h"
#include "platform/rendering/pipeline.h"
#include "scene/archive/archive_nodes.h"
#include "scene/assets/assets_com.h"
#include "scene/cameras/archive_camera.h"
#include "scene/lights/archive_ambient.h"
#include "scene/lights/archive_light.h"
#include "scene/lights/light_resources.h"
#include "viewport/cameras/camera_com.h"
#include "viewport/gizmo/model_subline_com.h"
#include "viewport/input/input_com.h"
#include "viewport/selection/obj_select_com.h"
#include "viewport/selection/selected_target.h"

namespace Kuvo3 {
namespace {

using namespace ProtocalTools;

// Visits every light without stopping at a match, so when several pass `test` the last one visited
// wins. Null when none does.
template <class Test>
Ref<ArchiveLight> FindLight(Test test) {
    Ref<ArchiveLight> found;
    Ring::Get().Execute<ArchiveLight>([&](ArchiveLight& light) {
        if (test(light)) found = light;
    });
    return found;
}

// Goes by `lightIndex`, the number that the host's commands carry. It is not the archive `index`
// that `GetLightNode` and undo steps use.
Ref<ArchiveLight> LightWithId(int lightIndex) {
    return FindLight([&](const ArchiveLight& light) { return light.lightIndex == lightIndex; });
}

/// Flare and haze have commands of their own that record no step, and an undo must not wipe out what those set later.
void OmitUnchangedEffects(pb::LightNode& before, pb::LightNode& after) {
    if (MessagesEqual(before.lensflare(), after.lensflare())) {
        before.clear_lensflare();
        after.clear_lensflare();
    }
    if (MessagesEqual(before.volumetic(), after.volumetic())) {
        before.clear_volumetic();
        after.clear_volumetic();
    }
}

/// With automatic placement on, a new light stands clear of the lights there are, along the row in which new objects
/// are placed: on another, its gizmo would hide that one's, and a tap could reach only one of the two. Off, it stays
/// where it was made, as figures and props do.
void PlaceClearOfTheOtherLights(GoEntity& light) {
    if (!PreferenceSettingCom::Values().isAutoRank) return;
    std::vector<Vec3> taken;
    Ring::Get().Execute<ArchiveLight>([&](const ArchiveLight& other) {
        // The new light may be in the ring by now; counted as taken, its own place would push it
        // away from where it was made.
        if (&other.GetObject() != &light.GetObject()) taken.push_back(other.GetTransform().Position());
    });
    // Normalizing makes the step as long as `autoRankValue` whatever the length of `RankDir`: a
    // direction of (2, 0, 0) and a value of 0.5 give steps of (0.5, 0, 0).
    const Vec3 step = Normalize(KuvoUtils::RankDir()) * PreferenceSettingCom::Values().autoRankValue;
    Transform& transform = light.GetTransform();
    transform.SetPosition(KuvoUtils::GetPosClearOf(transform.Position(), taken, step));
}

void SelectNewLight(Ref<GoEntity> light) {
    if (!light) return;
    World::Com<InputCom>()->SelectTargetObject(light, true, true, true);
    if (PreferenceSettingCom::isAutoBoxByC0()) {
        World::Com<ObjSelectCom>()->UpdateBoxSelect(pb::UpdateBoxShow::SceneObject, "", light->id);
    }
}

pb::AmbientLightNode DefaultAmbient() {
    pb::AmbientLightNode node;
    node.set_hdrname("sunset_in_the_chalk_quarry_2k");
    node.set_hdrscale(25);
    node.set_isshowpicture(true);
    *node.mutable_fillcolor() = Color32ToColor256(kRed);
    node.set_maxshadowdis(Pipeline::Get().shadowDistance);
    return node;
}

}  // namespace

void LightCom::OnCreate() {
    Listen(pb::Command::CreateLight, &LightCom::OnCreateLight);
    Listen(pb::Command::CopyLight, &LightCom::OnCopyLight);
    Listen(pb::Command::GetLightNodeList, &LightCom::OnGetLightNodeList);
    Listen(pb::Command::EditLightNode, &LightCom::OnEditLightNode);
    Listen(pb::Command::EditLightLensFlare, &LightCom::OnEditLightLensFlare);
    Listen(pb::Command::EditLightVolumetic, &LightCom::OnEditLightVolumetic);
    Listen(pb::Command::EditAmbientLight, &LightCom::OnEditAmbientLight);
    for (const std::string_view key : kBuiltInCookies) cookieTextureDic.emplace(key, nullptr);
}

// ---- Commands

void LightCom::OnCreateLight(const pb::CreateLight& request) {
    const Ref<GoEntity> light = CreateLightObj(request.ltype());
    if (!light) return;
    PlaceClearOfTheOtherLights(*light);
    if (PreferenceSettingCom::Values().isAlignGrid) {
        // Selection waits until the grab calls back. The lambda holds its own `light` reference,
        // since this handler may have returned by then.
        World::Com<InputCom>()->StartGrabObj(light->GetTransform(), [light] { SelectNewLight(light); });
    } else {
        SelectNewLight(light);
    }
}

void LightCom::OnCopyLight(const pb::CopyLight& request) { CopyLight(request.lightindex()); }

// The request is taken by value because it doubles as the reply: the nodes are added to this copy,
// which goes back under the same command.
void LightCom::OnGetLightNodeList(pb::GetLightNodeList request) const {
    Log("获取灯光集合");
    for (pb::LightNode& node : GetLightNodes()) *request.add_nodelist() = std::move(node);
    SendProtocal(pb::Command::GetLightNodeList, request);
}

void LightCom::OnEditLightNode(const pb::EditLightNode& request, CommandSource source) {
    // Without a node the id would read as 0, protobuf's default, and could match a light that has
    // id 0.
    const Ref<ArchiveLight> light = request.has_node() ? LightWithId(request.node().lightindex()) : nullptr;
    if (!light) return;
    // Copied before `UpdateLightNode`, since `curNode` is the live settings and would hold the new
    // values afterwards.
    pb::EditLightNode before;
    *before.mutable_node() = light->curNode();
    pb::EditLightNode after = request;
    OmitUnchangedEffects(*before.mutable_node(), *after.mutable_node());
    light->UpdateLightNode(request.node());
    // The commit is given the light's archive `index`, not the `lightIndex` that the request
    // named.
    World::Com<OperStackCom>()->AddEditCommit(
        MakeShared<OperArchiveCommit>(light->index, pb::Command::EditLightNode, Pack(before), Pack(after)), source);
}

void LightCom::OnEditLightLensFlare(const pb::EditLightLensFlare& request) {
    const Ref<ArchiveLight> light = LightWithId(request.lightindex());
    // An effect missing from the message would read as all defaults, so such a message changes
    // nothing.
    if (light && request.has_lensflare()) light->EditLightLensFlare(request.lensflare());
}

void LightCom::OnEditLightVolumetic(const pb::EditLightVolumetic& request) {
    const Ref<ArchiveLight> light = LightWithId(request.lightindex());
    if (light && request.has_volumetic()) light->EditLightVolumetic(request.volumetic());
}

// ---- Lights

Ref<GoEntity> LightCom::CreateLightObj(pb::KVLightType type) {
    // Protobuf enums can carry numbers that no kind has, so the type is checked before an object
    // is made. An unknown one throws instead of giving null.
    if (!pb::KVLightType_IsValid(type)) throw Error("{} is no kind of light", static_cast<int>(type));
    return World::Com<AssetsCom>()->AddLight(type);
}

Ref<GoEntity> LightCom::CopyLight(int lightIndex) {
    Log("复制灯光{}", GetName());
    const Ref<ArchiveLight> source = LightWithId(lightIndex);
    if (!source) return nullptr;
    pb::ArchiveNode node = source->Archive();
    // Written in world terms, so the copy lands on the source's spot even when the source hangs
    // under another object.
    SetRootPlacementInWorld(node, source->GetTransform());
    // A copy is named by its kind and its own id, so that a light's name still finds one light.
    if (auto ext = ExtensionOf<pb::LightExt>(node)) {
        // `ext` is an unpacked copy: clearing the name has no effect on `node` until it is packed
        // again.
        ext->mutable_node()->clear_name();
        node.mutable_ext()->PackFrom(*ext);
    }
    const Ref<GoEntity> entity = CreateLightObj(source->GetKVLightType());
    ArchiveLight& copy = *entity->GetComponent<ArchiveLight>();
    copy.Unpack(node);
    copy.ClearOriginIndexes();
    return entity;
}

void LightCom::DeleteLight(const std::string& name) {
    Log("删除灯光{}", name);
    const Ref<ArchiveLight> light = FindLight([&](const ArchiveLight& each) { return each.GetName() == name; });
    if (!light) return;
    light->RemoveFromScene();
    World::Com<ModelSublineCom>()->SetTarget(nullptr);
}

std::vector<Ref<ArchiveLight>> LightCom::GetLightIds() const { return Ring::Get().Collect<ArchiveLight>(); }

Ref<Light> LightCom::GetMainLight() const {
    Ref<Light> main;
    Ring::Get().Execute<ArchiveLight>([&](const ArchiveLight& light) {
        // Starting from 0 with a strict comparison leaves out lights of zero intensity, and the
        // first of equals stays: 0.8, 1.2, 1.2 gives the second. With no such light the result is
        // null.
        const bool isStronger = light.thisLight->intensity > (main ? main->intensity : 0);
        if (light.GetKVLightType() == pb::Directional && isStronger) main = light.thisLight;
    });
    return main;
}

std::vector<pb::LightNode> LightCom::GetLightNodes() const {
    const Ref<GoEntity> selected = Ring::Get().GetGoEntity<SelectedTarget>();
    std::vector<pb::LightNode> nodes;
    Ring::Get().Execute<ArchiveLight>([&](ArchiveLight& light) {
        // The focus flag is set on the copy in `nodes`, not on the light. The selected entity's
        // `id` is matched against the light's archive `index`, not its `lightIndex`.
        nodes.emplace_back(light.curNode()).set_is3dfocus(selected && selected->id == light.index);
    });
    return nodes;
}

pb::LightNode* LightCom::GetLightNode(int objId) const {
    const Ref<ArchiveLight> light = Ring::Get().Find<ArchiveLight>(objId);
    return light ? &light->curNode() : nullptr;
}

std::vector<std::string> LightCom::GetLensFlareTextures(pb::KVLightLensFlare::LensFlareType type) const {
    std::vector<std::string> names;
    if (!pb::KVLightLensFlare::LensFlareType_IsValid(type)) return names;
    for (const std::filesystem::path path : Resources::List(LensFlareFolder(type))) names.push_back(path.stem());
    return names;
}

// ---- The ambient light

void LightCom::CheckInit() {
    // A kept reference can point at an ambient light that has since left the scene, so being
    // non-null is not enough.
    if (!ambient || !ambient->IsInScene()) InitAmb();
}

void LightCom::InitAmb() {
    // One already in the scene is taken over with its settings; the defaults go only to a new one.
    ambient = Ring::Get().GetGoEntityCom<ArchiveAmbient>();
    if (!ambient) {
        ambient = World::Com<AssetsCom>()->AddAmbient()->GetComponent<ArchiveAmbient>();
        ambient->SetAmbNode(DefaultAmbient());
    }
    // Runs for a found light as well: its stored shadow distance gives way to the pipeline's
    // current one.
    ambient->ambNode.set_maxshadowdis(Pipeline::Get().shadowDistance);
}

ArchiveAmbient& LightCom::Ambient() {
    CheckInit();
    return *ambient;
}

pb::AmbientLightNode& LightCom::ambNode() { return Ambient().ambNode; }

void LightCom::SetAmbNode(const pb::AmbientLightNode& node) { Ambient().SetAmbNode(node); }

void LightCom::OnEditAmbientLight(const pb::EditAmbientLight& edit) {
    // `GetData` only asks for the settings, so it alone may come without a node.
    if (edit.opertype() != pb::EditAmbientLight::GetData && !edit.has_node()) {
        return LogError("EditAmbientLight has no node");
    }
    Ambient().OnEditAmbientLight(edit);
}

void LightCom::OnEditAmbientLight2(const pb::EditAmbientLight& edit) { Ambient().OnEditAmbientLight2(edit); }

void LightCom::OnEditAmbientLightHistory(const Any& data) { Ambient().OnEditAmbientLightHistory(data); }

void LightCom::UpdateAmbShow() { Ambient().UpdateAmbShow(); }

void LightCom::UpdateHdrSetting() { Ambient().UpdateHdrSetting(); }

// ---- Global-colour presets and the shadow floor

Shared<pb::DIYPreposing> LightCom::GetPre(const std::string& pId, const std::string& path) {
    // The cache goes by id alone: a known `pId` returns its first preset whatever `path` says.
    if (const auto known = preDic.find(pId); known != preDic.end()) return known->second;
    std::optional<pb::DIYPreposing> preset = path.find(".kvm") != std::string::npos
                                                 ? ReadMsgFromFile<pb::DIYPreposing>(path)
                                                 : World::Com<AssetsCom>()->AddPreposing(pId, path);
    // Nothing is cached on failure, so the next call tries again.
    if (!preset) {
        LogError("未加载到模板资源：{}", path);
        return nullptr;
    }
    // Sorted once before sharing, as later callers get this same object. A stable sort keeps
    // frames that compare equal in file order.
    std::stable_sort(preset->mutable_frames()->begin(), preset->mutable_frames()->end(), DIYFrameComparer());
    return preDic[pId] = MakeShared<pb::DIYPreposing>(std::move(*preset));
}

void LightCom::SaveGloalColor(const std::string& id, const std::string& name) {
    const std::optional<std::filesystem::path> folder = TryConfinePath(DataFolder() / "assets/globalcolor/pre", id);
    // Staying inside the folder is not enough: "a/b" can do so, yet would give "a/b/a/b.kvm"
    // beneath it. The id "warm" gives "warm/warm.kvm".
    if (!folder || id.find_first_of("/\\") != std::string::npos) {
        return LogError("\"{}\" cannot name a preset: it must be one plain folder name", id);
    }

    pb::DIYPreposing preset;
    preset.set_pid(id);
    preset.set_pname(name);
    pb::DIYFrame& frame = *preset.add_frames();
    frame.set_fname(name);
    for (const Ref<ArchiveLight>& light : GetLightIds()) *frame.add_nodes() = light->Archive();
    if (const Ref<ArchiveCamera> camera = World::Com<CameraCom>()->curArchive) *frame.add_nodes() = camera->Archive();
    *frame.mutable_ambinfo() = ambNode();

    // A failed write returns before the event, so listeners hear only of presets that were
    // written.
    if (!WriteMsgToFile(WithFolderCreated(*folder / (id + ".kvm")), preset)) return;
    EventManager::Post(UIEvent::IMMEDIATE_COMMAND, "保存着色 " + id);
}

void LightCom::SetShadowFloor(bool open) {
    // Made at the first opening and then kept, so hiding a floor that was never shown creates
    // nothing.
    if (!shadowFloor && open) shadowFloor = Resources::Instantiate("ShadowFloor");
    if (shadowFloor) shadowFloor->SetActive(open);
}

bool LightCom::IsShadowFloorShown() const { return shadowFloor && shadowFloor->IsActive(); }

}  // namespace Kuvo3
