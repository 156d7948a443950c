#include "scene/assets/assets_com.h"

#include "actor/asset/kuvo_asset.h"
#include "actor/materials/kuvo_actor_material_profile.h"
#include "common/utils/geometry.h"
#include "core/bus/protocal_tools.h"
#include "core/world/ring.h"
#include "messages/Operation.pb.h"
#include "platform/assets/package_types.h"
#include "platform/base/engine_local.h"
#include "platform/scene/branch_changes.h"
#include "scene/archive/archive_base.h"
#include "scene/archive/archive_com.h"
#include "scene/assets/triangle_tally.h"
#include "scene/behaviours/mesh_wireframe_computor.h"
#include "scene/behaviours/spinners.h"
#include "scene/behaviours/test_2d_animator.h"
#include "scene/behaviours/test_blend_shape.h"
#include "viewport/ar/ar_subline_com.h"

namespace Kuvo3 {
namespace {

using Info = pb::GetProjectInfo;

/// Adds to the field of the statistics that `Get` and `Set` reach. The field is a template argument, so each counter
/// holds a plain function rather than a pair of member pointers to be resolved at run time.
template <int (Info::*Get)() const, void (Info::*Set)(int)>
void AddTo(Info& info, int count) {
    (info.*Set)((info.*Get)() + count);
}

/// The field of the statistics that counts a kind of object.
struct Counter {
    pb::NodeType kind;
    void (*add)(Info&, int);
    bool hasMeshes = true;
};

constexpr Counter kCounters[] = {
    {pb::Actor, &AddTo<&Info::actor, &Info::set_actor>},
    {pb::Prop, &AddTo<&Info::prop, &Info::set_prop>},
    {pb::Camera, &AddTo<&Info::camera, &Info::set_camera>},
    {pb::Light, &AddTo<&Info::light, &Info::set_light>},
    {pb::Scene, &AddTo<&Info::scene, &Info::set_scene>},
    {pb::Quad, &AddTo<&Info::quad, &Info::set_quad>},
    {pb::Locator, &AddTo<&Info::locator, &Info::set_locator>},
    {pb::Effect, &AddTo<&Info::effect, &Info::set_effect>},
    {pb::Path, &AddTo<&Info::path, &Info::set_path>},
    {pb::Group, &AddTo<&Info::group, &Info::set_group>, false},
    {pb::Constraint, &AddTo<&Info::relation, &Info::set_relation>, false},
    {pb::Adsorb, &AddTo<&Info::relation, &Info::set_relation>, false},
};

/// What one entity adds to the statistics.
struct Share {
    bool isCounted = false;
    int kind = -1;  // Its place in `kCounters`, when it has one.
    int tris = 0;
};

Share ShareOf(const ArchiveBase& object, TriangleTally& triangles) {
    if (object.nodeType == pb::None || object.nodeType == pb::Note3D) return {};
    Share share{.isCounted = true};
    const Counter* const counter = std::ranges::find(kCounters, object.nodeType, &Counter::kind);
    const bool isListed = counter != std::end(kCounters);
    if (isListed) share.kind = static_cast<int>(counter - std::begin(kCounters));
    if (!isListed || counter->hasMeshes) share.tris = triangles.Count(object.GetTransform());
    return share;
}

/// The statistics summed in plain numbers, which are written into a message only when one is sent.
struct Totals {
    int num = 0;
    int tris = 0;
    std::array<int, std::size(kCounters)> kinds{};

    void Add(const Share& share, int sign) {
        num += share.isCounted ? sign : 0;
        tris += sign * share.tris;
        if (share.kind >= 0) kinds[share.kind] += sign;
    }

    void WriteTo(Info& info) const {
        info.set_num(num);
        info.set_tris(tris);
        for (size_t i = 0; i < kinds.size(); ++i) kCounters[i].add(info, kinds[i]);
    }
};

/// The statistics, kept up to date between reports. The host hears them before every object that joins the scene, so
/// a scene's load would grow with the square of its size if each report looked at every entity again. Each entity's
/// share is kept instead, and a report looks only at the entities that joined since the last one and at those whose
/// branches have changed: the ring lists its archive entities in the order in which they joined as long as none
/// leaves, the branches of the counted entities are watched for changes of structure and of their renderers' meshes,
/// and the meshes that they draw for changes of content. Anything else (an entity that left, a counted mesh that
/// changed) has every entity looked at again. An archive that is still alive is still its entity's first, since
/// components are only ever added after it.
class Ledger {
public:
    Info Report() {
        Ring& ring = Ring::Get();
        const std::span<const Ref<GoEntity>> entities = ring.Candidates<ArchiveBase>();
        const std::vector<Ref<Transform>> changed = TakeChangedBranches();
        const Stamp stamp{ring.InstanceId(), ring.CandidateDepartures(), Resource::WatchedChanges()};
        if (stamp != seen || entities.size() < entries.size()) {
            // In the ring's list, an entity that leaves gives its place to the last one: only the entities that moved
            // are searched for their archives afresh, and the others' triangles are checked against their branches.
            Shrink(entities.size());
            entries.resize(entities.size());
            for (size_t i = 0; i < entities.size(); ++i) Refresh(i, entities[i]);
        } else {
            for (const Ref<Transform>& branch : changed) {
                const auto found = positions.find(branch);
                if (found != positions.end()) Refresh(found->second, entities[found->second]);
            }
            const size_t known = entries.size();
            entries.resize(entities.size());
            for (size_t i = known; i < entities.size(); ++i) Refresh(i, entities[i]);
        }
        seen = stamp;
        Info info;
        totals.WriteTo(info);
        return info;
    }

private:
    struct Stamp {
        int ring = 0;
        uint64_t departures = 0;
        uint64_t meshChanges = 0;

        bool operator==(const Stamp&) const = default;
    };

    struct Entry {
        Ref<GoEntity> entity;
        Ref<ArchiveBase> archive;
        Ref<Transform> branch;
        TriangleTally triangles;
        Share share;
    };

    void Refresh(size_t place, const Ref<GoEntity>& entity) {
        Entry& entry = entries[place];
        totals.Add(std::exchange(entry.share, {}), -1);
        if (!entity) return;
        if (entry.entity != entity || !entry.archive) {
            const Ref<ArchiveBase> archive = entity->GetComponent<ArchiveBase>();
            if (entry.entity != entity || entry.archive != archive) Reset(place, entity, archive);
        }
        if (!entry.archive) return;
        entry.share = ShareOf(*entry.archive, entry.triangles);
        totals.Add(entry.share, 1);
    }

    void Reset(size_t place, const Ref<GoEntity>& entity, const Ref<ArchiveBase>& archive) {
        Entry& entry = entries[place];
        Unplace(place);
        entry = {entity, archive, entity->GetObject().GetTransform()};
        WatchBranch(*entry.branch);
        positions[entry.branch] = place;
    }

    void Shrink(size_t size) {
        for (size_t place = size; place < entries.size(); ++place) {
            totals.Add(entries[place].share, -1);
            Unplace(place);
        }
        if (entries.size() > size) entries.resize(size);
    }

    void Unplace(size_t place) {
        const auto found = positions.find(entries[place].branch);
        if (found != positions.end() && found->second == place) positions.erase(found);
    }

    Stamp seen;
    Totals totals;
    std::vector<Entry> entries;                            // In the order of the ring's list.
    std::unordered_map<Ref<Transform>, size_t> positions;  // Of the entries, by the top of their branch.
};

Ledger& Statistics() { return EngineLocal<Ledger>(); }

}  // namespace

void RegisterContentTypes() {
    PackageTypes::Get().AddRecords<KuvoSceneProfile, PoseInfos>();
    PackageTypes::Get().AddComponents<RotateSeeker, Fan, Test2DAnimator, TestBlendShape, MeshWireframeComputor>();
}

void AssetsCom::OnCreate() {
    Listen(pb::Command::LoadAsset, &AssetsCom::OnLoadAsset);
    Listen(pb::Command::AddActor, &AssetsCom::OnAddActor);
    Listen(pb::Command::AddProp, &AssetsCom::OnAddProp);
    Listen(pb::Command::AddScene, &AssetsCom::OnAddScene);
    Listen(pb::Command::ReplaceObject, &AssetsCom::OnReplaceObject);
    Listen(pb::Command::ModifyQuad, &AssetsCom::OnModifyQuad);
    Listen(pb::Command::GetProjectInfo, &AssetsCom::OnGetProjectInfo);
    Listen(pb::Command::LoadKuvoSceneProfile, &AssetsCom::OnLoadKuvoSceneProfile);
    StartPoseLibrary();
}

// ---- Packages

void AssetsCom::OnLoadAsset(const pb::LoadAsset& request) {
    const bool allLoaded =
        std::ranges::all_of(request.list(), [this](const auto& item) { return LoadAsset(item.id(), item.path()); });
    pb::LoadAssetFinished reply;
    reply.set_errcode(allLoaded ? 0 : 1);
    ProtocalTools::SendProtocal(pb::Command::LoadAssetFinished, reply);
}

bool AssetsCom::LoadAsset(const std::string& id, const std::string& path) {
    if (assets.contains(id)) return true;
    if (const Shared<KuvoAsset> asset = KuvoAsset::LoadFromFile(path)) {
        assets[id] = asset;
        return true;
    }
    LogWarning("Cant Load Asset :{}", path);
    pb::LoadAssetError error;
    error.set_assetid(id);
    error.set_assetpath(path);
    ProtocalTools::SendProtocal(pb::Command::LoadAssetError, error);
    return false;
}

bool AssetsCom::LoadAssetFor(std::string_view creator, const std::string& id, const std::string& path) {
    if (LoadAsset(id, path)) return true;
    Log("{} Cant Find : {}", creator, path);
    return false;
}

Shared<KuvoAsset> AssetsCom::GetAsset(const std::string& id) const {
    const auto found = assets.find(id);
    return found == assets.end() ? nullptr : found->second;
}

Shared<KuvoActorMaterialProfile> AssetsCom::GetKuvoActorMaterialProfile(const std::string& id) const {
    const Shared<KuvoAsset> asset = GetAsset(id);
    return asset ? asset->bundle->Load<KuvoActorMaterialProfile>("matConfig@kuvomat.asset") : nullptr;
}

Shared<KuvoAsset> AssetsCom::GetClothAssetCheckLoad(const std::string& id, const std::string& path) {
    if (!path.empty()) LoadAsset(id, path);
    return GetAsset(id);
}

Shared<KuvoAsset> AssetsCom::GetFaceAssetCheckLoad(const std::string& id, const std::string& path) {
    return GetClothAssetCheckLoad(id, path);
}

Shared<KuvoAsset> AssetsCom::GetDriveAssetCheckLoad(const std::string& id, const std::string& path) {
    return GetClothAssetCheckLoad(id, path);
}

// ---- The scene's objects

Ref<GoEntity> AssetsCom::CreateEntity(SceneObject& object, ArchiveBase& archive, const std::string& id, int index) {
    if (index == kNewIndex) index = World::Com<ArchiveCom>()->AddBaseIndex();
    archive.Init(id, index);
    World::Com<ARSublineCom>()->CheckIsAddToArRoot(object.GetTransform());
    return Ring::Get().AddGoEntity(object, index);
}

void AssetsCom::OnGetProjectInfo(const pb::GetProjectInfo&) { SendGetProjectInfoMsg(); }

pb::GetProjectInfo AssetsCom::GetCurSceneInfo() const { return Statistics().Report(); }

void AssetsCom::SendGetProjectInfoMsg() const {
    ProtocalTools::SendProtocal(pb::Command::GetProjectInfo, GetCurSceneInfo());
}

}  // namespace Kuvo3
