/*
 * Gives an actor what its package says about it: type and display name, limits of joints and
 * fingers, faces to switch between and points to attach things to. InitData stores the asset that
 * the other methods read from, so it goes before them wherever the package matters. Without an
 * asset, limits come from built-in resources, and saving finger limits is refused. Limits reach
 * their bones through the IKComponent below the actor, whereas faces and points are found by node
 * name through GetBoneDict.
 */
#include "actor/asset/kuvo_actor.h"

#include "actor/asset/package_config.h"
#include "actor/face/face_shape_mapping.h"
#include "actor/rig/ik/ik_component.h"
#include "core/bus/protocal_tools.h"
#include "messages/json.h"
#include "platform/assets/resources.h"
#include "platform/device/folders.h"
#include "platform/io/files.h"
#include "platform/scene/fields.h"
#include "posing/channel_box/channel_box_com.h"
#include "scene/library/lab_assets_tools.h"

namespace Kuvo3 {

BOOST_DESCRIBE_STRUCT(FingerLimit, (), (path, axis, min, max))

namespace {

struct ActorConfigInfo {
    std::string display_name, name, id, actor_type;
};
BOOST_DESCRIBE_STRUCT(ActorConfigInfo, (), (display_name, name, id, actor_type))

struct FingerLimits {
    std::vector<FingerLimit> cfs;
};
BOOST_DESCRIBE_STRUCT(FingerLimits, (), (cfs))

constexpr std::string_view kFingerLimitFile = "FingerLimit.json";

template <NamedEnum Enum>
std::optional<Enum> WithExactName(std::string_view name) {
    const std::optional<Enum> value = TryParseEnum<Enum>(name);
    // The value counts only if its own name is exactly the given text, so any looser spelling that
    // the parser may accept ends as nullopt.
    return value && EnumName(*value) == name ? value : std::nullopt;
}

pb::ArchiveNode ReadJointLimits(const Shared<KuvoAsset>& asset) {
    // The package's own limits replace the built-in ones as a whole; the two are not merged. With
    // neither, the node stays empty and ApplyLimits has no joints to go through.
    if (const auto own = asset ? asset->bundle->Read("ActorLimit.bytes") : std::nullopt) {
        return ProtocalTools::Decode<pb::ArchiveNode>(*own);
    }
    pb::ArchiveNode builtIn;
    if (const auto json = Resources::Read("ActorLimit")) FromJson(*json, builtIn);
    return builtIn;
}

BonePath PathOf(const IKComponent& ik, Ref<Transform> bone) {
    // The bindings run from path to bone, so the way back is a linear search, and a bone that is
    // not bound gives None.
    const auto bound = std::ranges::find_if(ik.fkNodes, [&](const auto& entry) { return entry.second == bone; });
    return bound == ik.fkNodes.end() ? BonePath::None : bound->first;
}

/// The children of an attachment point that say where a thing goes, which way is up and which way it faces.
struct PointMarkers {
    Ref<Transform> position, up, direction;

    explicit PointMarkers(const Transform& point) {
        // Only the first letter of the name counts: X is the position, Y is up, and a child with
        // any other name is taken as the direction. Where several fit one marker, the last child
        // wins.
        for (const Ref<Transform>& child : point.Children()) {
            const std::string& name = child->GetName();
            (name.starts_with('X') ? position : name.starts_with('Y') ? up : direction) = child;
        }
    }
};

}  // namespace

void KuvoActor::InitData(const Shared<KuvoAsset>& kuvoAsset) {
    asset = kuvoAsset;
    // Props are instantiated this way too, and a package is still of use without these two.
    Guarded([this] { InitPoseConfig(); });
    // The asset must not be null here. A package without this item leaves diyBaseInfo as it was.
    if (const auto bytes = asset->bundle->Read("DiyBasePrefab.bytes")) {
        Guarded([&] { diyBaseInfo = ProtocalTools::Decode<pb::DiyActorParamPrefab>(*bytes); });
    }
}

void KuvoActor::InitPoseConfig() {
    const auto rows = GetConfig<ActorConfigInfo>("config");
    if (rows && !rows->empty()) {
        // Only the first row is used. A type that is unknown or spelled differently keeps the
        // present actorType, but the display name is taken all the same.
        actorType = WithExactName<ActorType>(rows->front().actor_type).value_or(actorType);
        displayName = rows->front().display_name;
    }
}

Shared<FaceShapeMapping> KuvoActor::GetFaceShapeMapping() const {
    return asset ? asset->bundle->Load<FaceShapeMapping>("FaceShapeConfig") : nullptr;
}

void KuvoActor::Describe(Fields& fields) { fields("actorType", actorType); }

// ---- Joint limits

void KuvoActor::ApplyLimits(bool on) {
    const pb::ArchiveNode limits = ReadJointLimits(asset);
    // Inactive objects are searched too, so limits can be set on a figure whose rig is switched
    // off.
    const Ref<IKComponent> ik = GetComponentInChildren<IKComponent>(Inactive::Include);
    for (const pb::TranInfo& joint : limits.traninfo().childs()) {
        const BonePath path = TryParseEnum<BonePath>(joint.pathname()).value_or(BonePath::None);
        if (path == BonePath::None) {
            LogError("Parse BonePath None: {}", joint.pathname());
        } else if (const Ref<Transform> bone = ik->GetBindingNode(path)) {
            World::Com<ChannelBoxCom>()->LoadActorLimit(*bone, {joint.axis().begin(), joint.axis().end()}, on);
            // Set only once a joint has been found: if no row leads to a bone, isLimit keeps its
            // former value.
            isLimit = on;
        } else {
            LogError("Cant Find FK : {}", EnumName(path));
        }
    }
}

const FingerLimit* KuvoActor::GetFingerLimit(Ref<Transform> tran) {
    // The flag is raised before the file is read, so a missing or unreadable file is tried once
    // and not again at every lookup. The pointer returned leads into fingerLimitDic and holds only
    // while its entry stays there.
    if (!std::exchange(isInitFingerLimit, true)) InitFingerLimit();
    const auto entry = fingerLimitDic.find(tran);
    return entry == fingerLimitDic.end() ? nullptr : &entry->second;
}

void KuvoActor::InitFingerLimit() {
    // Unlike the joint limits, an actor with a package does not fall back to the built-in file: if
    // its package has none, it has no finger limits.
    const auto text = asset ? asset->bundle->Read(kFingerLimitFile) : Resources::Read("config/ik/FingerLimit");
    if (!text || text->empty()) return;
    const auto limits = ParseRecord<FingerLimits>(*text, kFingerLimitFile);

    const IKComponent& ik = *GetComponentInChildren<IKComponent>(Inactive::Include);
    fingerLimitDic.clear();
    for (const FingerLimit& limit : limits.cfs) {
        const BonePath path = WithExactName<BonePath>(limit.path).value_or(BonePath::None);
        // A row whose path leads to no bone is left out of the map, and therefore also out of what
        // SaveFingerLimit writes.
        if (const Ref<Transform> bone = ik.GetBindingNode(path)) fingerLimitDic.emplace(bone, limit);
    }
    if (asset) Log("LoadFingerLimit {}", *text);
}

void KuvoActor::SaveFingerLimit(Ref<Transform> tran, Vec3 axis, float max, float min) {
    if (!asset) throw Error("An actor without a package has nowhere to save its finger limits");
    GetFingerLimit(tran);  // The file is replaced, so it must hold the limits that were not touched as well.
    const BonePath path = PathOf(*GetComponentInChildren<IKComponent>(Inactive::Include), tran);
    // The parameters give max before min, but the record takes path, axis, min, max: a call with
    // max 90 and min -10 stores -10, then 90.
    fingerLimitDic[tran] = {EnumName(path), {axis.x, axis.y, axis.z}, min, max};

    FingerLimits limits;
    for (const auto& [bone, limit] : fingerLimitDic) limits.cfs.push_back(limit);
    const std::filesystem::path source = LabAssetsTools::GetRelativePathById(asset->mainAssetKey, "", true);
    const std::filesystem::path file = ConfinePath(DataFolder() / "assets", (source / kFingerLimitFile).string());
    WriteFile(WithFolderCreated(file), ToText(platform::ToJson(limits)));
    Log("保存成功");
}

// ---- Switchable nodes

const OrderedMap<std::string, Ref<Transform>>& KuvoActor::GetBoneDict() {
    // Built once and then kept, so a face that SwitchFace has turned off can still be found and
    // turned on again. Nodes added or renamed later are not seen, and of several nodes with one
    // name the last is kept.
    if (boneDict.empty()) {
        for (const Ref<Transform>& node : GetComponentsInChildren<Transform>()) boneDict[node->GetName()] = node;
    }
    return boneDict;
}

void KuvoActor::SwitchFace(int id) {
    const auto faces = asset ? asset->GetFaceConfig() : std::nullopt;
    if (!faces || faces->empty()) return LogError("没有脸部配置");
    const auto& nodes = GetBoneDict();
    for (const kuvo_face& face : *faces) {
        // Every listed face is set, not just the chosen one: with rows 1, 2 and 3, id 2 turns 1
        // and 3 off and 2 on. An id that no row has turns all of them off.
        if (nodes.contains(face.face_name)) nodes.at(face.face_name)->GetObject().SetActive(face.id == id);
    }
}

void KuvoActor::SwitchPoint(int id, Transform& obj) {
    const auto points = asset ? asset->GetPointConfig() : std::nullopt;
    if (!points || points->empty()) return LogError("没有吸附点配置");
    const auto& nodes = GetBoneDict();
    for (const kuvo_point& row : *points) {
        // The search goes on after a match, so if several rows share the id, the last usable one
        // decides where the thing ends up.
        if (row.id != id || !nodes.contains(row.point_name)) continue;
        const Ref<Transform> point = nodes.at(row.point_name);
        const PointMarkers markers(*point);
        // All three markers are needed; a point that lacks one is passed over without a message,
        // and the thing stays where it was.
        if (!markers.position || !markers.up || !markers.direction) continue;

        // From here on the thing is a child of the point and moves with it; its place is then
        // taken from the position marker, not from the point itself.
        obj.SetParent(point);
        obj.SetPosition(markers.position->Position());
        obj.SetRotation(Quat::FromTo(obj.Up(), markers.up->Position() - markers.position->Position()));
        obj.Rotate(Quat::AngleAxis(Angle(markers.direction->Forward(), obj.Forward()), -kUp));
    }
}

}  // namespace Kuvo3
