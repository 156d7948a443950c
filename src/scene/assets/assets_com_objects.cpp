// The creators of everything but actors, props and scene models.

#include "common/tools/id_index_dic.h"
#include "common/utils/euler_angles.h"
#include "common/utils/hierarchy.h"
#include "core/bus/protocal_tools.h"
#include "core/layers.h"
#include "core/world/ring.h"
#include "platform/assets/resources.h"
#include "platform/device/screen.h"
#include "platform/rendering/camera.h"
#include "render/layers/layer_com.h"
#include "scene/archive/archive_ar_root.h"
#include "scene/archive/archive_com.h"
#include "scene/assets/assets_com.h"
#include "scene/assets/model_instances.h"
#include "scene/cameras/archive_camera.h"
#include "scene/cameras/virtual_camera.h"
#include "scene/constraints/archive_constraint.h"
#include "scene/groups/archive_group.h"
#include "scene/lights/archive_ambient.h"
#include "scene/lights/archive_light.h"
#include "scene/locators/archive_locator.h"
#include "scene/notes/archive_note3d.h"
#include "scene/paths/archive_path.h"
#include "scene/points/archive_point.h"
#include "scene/prefabs/archive_prefab.h"
#include "scene/quads/archive_quad.h"
#include "scene/quads/quad_component.h"
#include "scene/wind/archive_wind.h"
#include "viewport/cameras/camera_com.h"

namespace Kuvo3 {
namespace {

// The id that Register uses when its caller passes none, as for cameras, lights and groups.
const std::string kNoAsset = "1";
constexpr std::string_view kPictureQuad = "kuvo3/Quad/Quad";
constexpr std::string_view kPaintingPlane = "Shader/Painting/Quad3D";
constexpr std::string_view kFlatPicture = "Shader/Painting/QuadUI";

struct StartPose {
    Vec3 position, angles;
};
// Indexed by camera number, so cameras 0 and 1 start here and higher numbers start from the
// current camera.
constexpr StartPose kFirstCameras[] = {
    {{-1.43419f, 2.06194f, 3.579867f}, {15.396f, 158.168f, 0}},
    {{-3.266815f, 2.290242f, 1.913961f}, {18.818f, 120.365f, 0}},
};
constexpr Vec3 kFirstTargetPoint{0, 1, 0};

/// What the host hears just before an object joins the scene.
enum class Tell { Nothing, Statistics, Tree, Both };

// The shared last step of the creators. The archive component must already sit on its object,
// because the entity is made from both. Statistics go out before the entity is created and the
// tree snapshot after it, so moving either call changes what the host receives.
Ref<GoEntity> Register(AssetsCom& assets, ArchiveBase& archive, Tell tell, int index,
                       const std::string& id = kNoAsset) {
    if (tell == Tell::Statistics || tell == Tell::Both) assets.SendGetProjectInfoMsg();
    const Ref<GoEntity> entity = assets.CreateEntity(archive.GetObject(), archive, id, index);
    // The statistics do not count the new object yet, but the tree that the host redraws its outline from must show it.
    if (tell == Tell::Tree || tell == Tell::Both) World::Com<ArchiveCom>()->SceneSnapshot();
    return entity;
}

// Adds the archive component to the object itself. A given layer is applied to the object and its
// children; without one, the layers stay as the resource has them.
template <class Archive>
Archive& Equip(Ref<SceneObject> object, std::optional<int> layer = std::nullopt) {
    Archive& archive = *object->AddComponent<Archive>();
    if (layer) KuvoUtils::ChangeSelfAndChildLayer(object->GetTransform(), *layer);
    return archive;
}

// The archive component goes on the returned holder and not on the model, so moving or scaling the
// archive's transform carries the model along.
Ref<SceneObject> UnderHolder(Ref<SceneObject> model) { return AssetsCom::AddArchiveByAddAxis(*model); }

// Visits all archives of the type without stopping, so if two shared a number the last one visited
// would be returned. The result is null when none matches.
template <class Archive>
Ref<GoEntity> FindNumbered(int Archive::*number, int wanted) {
    Ref<GoEntity> found;
    Ring::Get().Execute<Archive>([&](Archive& archive) {
        if (archive.*number == wanted) found = Ring::GetGoEntity(archive.GetObject());
    });
    return found;
}

/// Returns the point that the camera is to orbit.
Vec3 PlaceNewCamera(Transform& camera, int cameraIndex) {
    // For example, camera 1 gets the second fixed pose, while camera 2 takes over the current
    // camera's world pose and orbit point. With no current camera it keeps the pose of its prefab
    // and orbits (0, 1, 0).
    if (cameraIndex >= 0 && cameraIndex < std::ssize(kFirstCameras)) {
        camera.SetLocalPosition(kFirstCameras[cameraIndex].position);
        camera.SetLocalEulerAngles(kFirstCameras[cameraIndex].angles);
    } else if (const Ref<ArchiveCamera> current = World::Com<CameraCom>()->curArchive) {
        // A target camera's root stays at the origin; its pose is that of its model.
        camera.SetWorldPose(current->GetBindTran().WorldPose());
        return current->tPos;
    }
    return kFirstTargetPoint;
}

// Puts the archive and the QuadComponent on the same holder. MakePictureQuad and CopyQuad
// dereference that component without a check and rely on this.
ArchiveQuad& MakeQuad(Ref<SceneObject> model) {
    ArchiveQuad& quad = Equip<ArchiveQuad>(UnderHolder(model));
    quad.GetObject().GetOrAddComponent<QuadComponent>();
    return quad;
}

/// `model` is a layer of the view when `isFlat`, and otherwise a model for the scene.
ArchiveQuad& MakePictureQuad(Ref<SceneObject> model, const pb::ModifyQuad& msg, bool isFlat = false) {
    // The holder does not exist yet, so this reaches just the model and its children; the holder
    // gets the same layer once MakeQuad has created it. A flat picture keeps the layers of its
    // resource.
    if (!isFlat) KuvoUtils::ChangeSelfAndChildLayer(model->GetTransform(), Layer::kQuad);
    ArchiveQuad& quad = MakeQuad(model);
    if (!isFlat) quad.GetObject().SetLayer(Layer::kQuad);
    quad.uuid = msg.uuid();
    quad.assetPath = msg.path();
    quad.mdf = msg;
    // Without a texture the quad still carries the request's uuid, path and message, but no
    // picture is initialised.
    if (!msg.has_tex()) return quad;

    quad.textPath = msg.tex().path();
    QuadComponent& picture = *quad.GetComponent<QuadComponent>();
    if (msg.is3d()) {
        picture.Init3D(quad.textPath);
    } else {
        const pb::Position& place = msg.position();
        // The four components of the position message carry the rectangle, in the order x, y, z,
        // w.
        picture.Init2D(quad.textPath, msg.istop(), Rect{place.x(), place.y(), place.z(), place.w()});
    }
    return quad;
}

}  // namespace

// Position and rotation are taken in world space but the scale is local, so scaling inherited from
// a parent is not passed on.
Ref<SceneObject> AssetsCom::AddArchiveByAddAxis(SceneObject& object) {
    const Transform& model = object.GetTransform();
    return PutUnderHolder(object, {model.Position(), model.Rotation(), model.LocalScale()});
}

// ---- Cameras and lights

Ref<GoEntity> AssetsCom::AddCamera(int cameraIndex, int index) {
    // Asking again for an existing camera number returns that camera, changes nothing and tells
    // the host nothing.
    if (const Ref<GoEntity> present = FindNumbered(&ArchiveCamera::cameraIndex, cameraIndex)) return present;

    const Ref<SceneObject> object = Resources::Instantiate("kuvo3/Prop/camera");
    ArchiveCamera::indexDic().AddId(cameraIndex, 0);
    object->name = fmt::format("c_{}", cameraIndex);
    // The pose is set first because this call also yields the orbit point that Init needs.
    const Vec3 targetPoint = PlaceNewCamera(object->GetTransform(), cameraIndex);
    ArchiveCamera& camera = Equip<ArchiveCamera>(object, Layer::kCamera);
    camera.Init(cameraIndex, targetPoint);
    object->AddComponent<VirtualCamera>();
    // Asking for the typed angles is what starts their record.
    KuvoUtils::GetInpectorEulers(object->GetTransform());
    return Register(*this, camera, Tell::Both, index);
}

// An id of -1 asks for a new light and draws its number from the index dictionary. Any other id,
// say 3, returns light 3 if it is present, ignoring the type, or else records 3 and builds the
// light under it.
Ref<GoEntity> AssetsCom::AddLight(pb::KVLightType type, int lightId, int index) {
    const bool isNew = lightId == -1;
    if (const auto present = isNew ? nullptr : FindNumbered(&ArchiveLight::lightIndex, lightId)) return present;

    auto& light = Equip<ArchiveLight>(UnderHolder(Resources::Instantiate("kuvo3/light/light_prefab")), Layer::kLight);
    if (isNew) {
        lightId = ArchiveLight::indexDic().GetId(pb::Light);
    } else {
        ArchiveLight::indexDic().AddId(lightId, pb::Light);
    }
    light.InitLight(type, lightId);
    return Register(*this, light, Tell::Both, index);
}

Ref<GoEntity> AssetsCom::AddAmbient() {
    // The scene holds one ambient, so a second request gets the first one back.
    if (const Ref<GoEntity> present = Ring::Get().GetGoEntity<ArchiveAmbient>()) return present;
    return Register(*this, Equip<ArchiveAmbient>(SceneObject::Create("Ambient")), Tell::Both, kNewIndex);
}

// ---- Helpers of the scene

Ref<GoEntity> AssetsCom::AddAiRoot(const std::string& id, int index) {
    // The id serves both as the object's name and as the entity's id, and the host is not told.
    return Register(*this, Equip<ArchiveArRoot>(SceneObject::Create(id)), Tell::Nothing, index, id);
}

Ref<GoEntity> AssetsCom::AddGroup(int index) {
    return Register(*this, Equip<ArchiveGroup>(SceneObject::Create()), Tell::Both, index);
}

Ref<GoEntity> AssetsCom::AddConstraint(int index) {
    return Register(*this, Equip<ArchiveConstraint>(SceneObject::Create()), Tell::Both, index);
}

Ref<GoEntity> AssetsCom::AddLocator(int index) {
    // The archive sits directly on the instantiated object, with no holder between, unlike lights
    // and wind.
    auto& locator = Equip<ArchiveLocator>(Resources::Instantiate("kuvo3/locator/locator"), Layer::kLocator);
    return Register(*this, locator, Tell::Both, index);
}

Ref<GoEntity> AssetsCom::AddWind(int index) {
    // No layer is passed, so the prefab's own layers stay in force.
    auto& wind = Equip<ArchiveWind>(UnderHolder(Resources::Instantiate("kuvo3/wind/wind_prefab")));
    return Register(*this, wind, Tell::Tree, index);
}

Ref<GoEntity> AssetsCom::AddNote3D(int index) {
    auto& note = Equip<ArchiveNote3D>(Resources::Instantiate("kuvo3/note3d/note3d"));
    // The note is built before Register, so the snapshot sent there is taken with its content in
    // place.
    note.Create();
    return Register(*this, note, Tell::Tree, index);
}

Ref<GoEntity> AssetsCom::AddPoint3D(int index) {
    return Register(*this, Equip<ArchivePoint>(Resources::Instantiate("kuvo3/note3d/point3d")), Tell::Tree, index);
}

Ref<GoEntity> AssetsCom::AddPath(int index) {
    auto& path = Equip<ArchivePath>(Resources::Instantiate("kuvo3/path/path"), Layer::kPath);
    return Register(*this, path, Tell::Both, index);
}

// ---- Template instances

Ref<GoEntity> AssetsCom::CreatePrefab(const std::string& id, const std::string& path,
                                      const std::vector<pb::PrefabDirtyData>& dirtyDatas, int index) {
    // A failed load still yields a registered entity, so a non-null result does not prove that
    // there is content. The host is not told here; that is left to the caller.
    auto& instance = Equip<ArchivePrefab>(SceneObject::Create(id + "_prefab"));
    // An instance without content is still saved, and finds its file again once that is mended.
    Guarded([&] { instance.LoadPrefab(id, path, dirtyDatas); });
    return Register(*this, instance, Tell::Nothing, index, id);
}

Ref<GoEntity> AssetsCom::CreatePrefabScene(const std::string& id, const std::string& path) {
    ArchiveCom& archive = *World::Com<ArchiveCom>();
    // From here on a null scene means there is nothing to extend, and the file is not read for
    // members.
    const Ref<GoEntity> scene = ContentOrNothing(CreatePrefab(id, path, {}, archive.AddBaseIndex()));
    // The file is read again for the members that do not belong inside the instance. If that read
    // gives nothing, the instance is returned by itself.
    const auto item = scene ? ProtocalTools::ReadMsgFromFile<pb::DIYNode>(path) : std::nullopt;
    if (!item) return scene;
    for (const pb::ArchiveNode& member : item->node().nodes()) {
        // These members become nodes of the scene in their own right, beside the instance.
        if (ArchivePrefab::StaysOutside(member)) archive.CreateArchiveNode(member);
    }
    return scene;
}

Ref<GoEntity> AssetsCom::SaveAsPrefab(ArchiveBase& archive, const std::string& id, const std::string& path, int index) {
    // The counterpart of CreatePrefab: the same naming and silent registration, but the content
    // comes from an archive already in the scene.
    auto& instance = Equip<ArchivePrefab>(SceneObject::Create(id + "_prefab"));
    instance.SaveAsPrefabPrefab(archive, id, path);
    return Register(*this, instance, Tell::Nothing, index, id);
}

// ---- Painting planes

Ref<GoEntity> AssetsCom::AddPlane(int index) {
    return Register(*this, MakeQuad(Resources::Instantiate(kPaintingPlane)), Tell::Nothing, index);
}

Ref<GoEntity> AssetsCom::AddPlane(Vec3 position, Quat rotation, float size, int index) {
    ArchiveQuad& plane = MakeQuad(Resources::Instantiate(kPaintingPlane));
    // This is the holder's transform, so the size stretches the model beneath it in width and
    // height while the depth factor stays 1.
    plane.GetTransform().SetLocal({position, rotation, {size, size, 1}});
    return Register(*this, plane, Tell::Nothing, index);
}

// Lays a plane across the centre of the view, turned like the camera and near the far end of its
// range. Its size is measured in world units at that depth, so it follows the field of view and
// the screen.
Ref<GoEntity> AssetsCom::AddEmptyPlane() {
    const Camera& camera = *World::Com<LayerCom>()->cameraDeputy();
    const auto farAway = [&camera](float x, float y) {
        // The depth is 100 units short of the far plane, which keeps the plane from being clipped:
        // a far plane at 1000 gives 900.
        return camera.ScreenToWorldPoint({x, y, camera.farPlane - 100});
    };

    const Vec2Int screen = Screen::Get().size;
    const float bottom = (screen.y - screen.x) / 2;
    // On a 1920 by 1080 screen the points are x = 480 and x = 1440, both at y = -420, so 960
    // pixels are measured. Sharing y and depth makes the distance purely horizontal; a y outside
    // the screen does no harm.
    const float halfScreenWidth = Distance(farAway(screen.x / 4, bottom), farAway(0.75f * screen.x, bottom));
    return AddPlane(farAway(screen.x / 2, screen.y / 2), camera.GetTransform().Rotation(), halfScreenWidth);
}

// ---- Pictures

void AssetsCom::OnModifyQuad(const pb::ModifyQuad& request) {
    // Requests that are not for a new quad end here without any effect.
    if (!request.isnew()) return;
    Log("{}", request.id());
    Log("{}", request.path());
    // The quad is listed in the host's outline, as every other object that a host adds.
    if (AddQuadCheckLoad(request)) World::Com<ArchiveCom>()->SceneSnapshot();
}

// The asset is requested for flat pictures too, although AddQuad shows those on the built-in flat
// model. A failed load returns null before anything is created.
Ref<GoEntity> AssetsCom::AddQuadCheckLoad(const pb::ModifyQuad& msg, int index) {
    return LoadAssetFor("AddQuad", msg.id(), msg.path()) ? AddQuad(msg, index) : nullptr;
}

Ref<GoEntity> AssetsCom::AddQuad(const pb::ModifyQuad& msg, int index) {
    // A picture over or under the render is a layer of the view, whichever model the request names: models are made
    // for the scene, and have nothing to show a picture on in a layer.
    const bool isFlat = IsViewLayerRequest(msg);
    const Ref<SceneObject> model = isFlat ? Resources::Instantiate(kFlatPicture) : InstantiateModel(*this, msg.id());
    if (!model) return nullptr;
    ArchiveQuad& quad = MakePictureQuad(model, msg, isFlat);
    // Set on this path alone; the quads of AddQuadLocal and CopyQuad keep the field's initial
    // value.
    quad.isNew = false;
    return Register(*this, quad, Tell::Statistics, index, msg.id());
}

// Both models are built in, so no asset is loaded, yet the entity is registered under the id of
// the request.
Ref<GoEntity> AssetsCom::AddQuadLocal(const pb::ModifyQuad& msg, int index) {
    const bool isFlat = IsViewLayerRequest(msg);
    ArchiveQuad& quad = MakePictureQuad(Resources::Instantiate(isFlat ? kFlatPicture : kPictureQuad), msg, isFlat);
    return Register(*this, quad, Tell::Statistics, index, msg.id());
}

// Recreates the old quad's model, or its place in the view layer, under the same id. The old
// texture path, uuid and request are not carried over here.
Ref<GoEntity> AssetsCom::CopyQuad(const ArchiveQuad& old) {
    Log("{}", old.id);
    Log("{}", old.assetPath);
    if (const QuadComponent& picture = *old.GetComponent<QuadComponent>(); picture.IsViewLayer()) {
        // A layer of the view needs no model. Lying on its layer already, the copy takes its node's place there.
        ArchiveQuad& copy = MakeQuad(Resources::Instantiate(kFlatPicture));
        copy.GetComponent<QuadComponent>()->PlaceInLayer(picture.IsOverRender(), picture.LayerRect());
        const Ref<GoEntity> entity = Register(*this, copy, Tell::Nothing, kNewIndex, old.id);
        // Sent after Register, and not through Tell::Statistics, so that the figures already count
        // the copy.
        SendGetProjectInfoMsg();
        return entity;
    }
    // Built-in means that no asset is known under the id and no path was stored. An unknown id
    // with a path is loaded from that path instead, and a failed load ends the copy with null.
    const bool isBuiltIn = !GetAsset(old.id) && old.assetPath.empty();
    if (!isBuiltIn && !LoadAsset(old.id, old.assetPath)) {
        Log("AddQuad Cant Find : {}", old.textPath);
        return nullptr;
    }
    const Ref<SceneObject> model = isBuiltIn ? Resources::Instantiate(kPictureQuad) : InstantiateModel(*this, old.id);
    if (!model) return nullptr;

    const Ref<GoEntity> copy = Register(*this, MakeQuad(model), Tell::Nothing, kNewIndex, old.id);
    SendGetProjectInfoMsg();
    return copy;
}

// Makes a flat quad with neither picture nor rectangle; the overload below sets both through
// Init2D before registering.
Ref<GoEntity> AssetsCom::CreateQuad() {
    return Register(*this, MakeQuad(Resources::Instantiate(kFlatPicture)), Tell::Nothing, kNewIndex);
}

Ref<GoEntity> AssetsCom::CreateQuad(const std::string& path, bool isTop, const Rect& rect, int index) {
    ArchiveQuad& quad = MakeQuad(Resources::Instantiate(kFlatPicture));
    quad.GetComponent<QuadComponent>()->Init2D(path, isTop, rect);
    return Register(*this, quad, Tell::Statistics, index);
}

}  // namespace Kuvo3
