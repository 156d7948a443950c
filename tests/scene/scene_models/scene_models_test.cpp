/*
 * Builds small models in code, packs and loads them as assets, adds them to the scene as an
 * ArchiveScene and checks what becomes of their parts, lights, cameras and effects. A model has to
 * be loaded before Add can place it, and it is found under the name of its root object. Parts are
 * addressed by number through sceneChilds, while state carried over to a changed package is
 * matched by name. Adding a model also changes things shared by the whole world, such as the sky,
 * the main light, the view and the volumes. The tests therefore look at those as well as at the
 * model, often again after a save and reopen.
 */
#include "platform/physics/collider.h"
#include "platform/post/volume.h"
#include "platform/rendering/camera.h"
#include "platform/rendering/environment.h"
#include "platform/rendering/light.h"
#include "render/layers/layer_com.h"
#include "scene/archive/archive_nodes.h"
#include "scene/lights/archive_light.h"
#include "scene/lights/light_com.h"
#include "scene/scene_models/archive_scene.h"
#include "scene/scene_models/scene_child.h"
#include "support/assets_test.h"
#include "viewport/cameras/camera_com.h"

namespace Kuvo3 {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using PartOperation = pb::SceneNodeOperation;

// Room supplies the model, Add places it, Operate changes a part by request and States sums the
// parts up in one line to compare.
class SceneModels : public AssetsTest {
protected:
    /// Its parts are the room 0, the floor 1, a table 2 with a vase 3, and two chairs 4 and 5 of one name.
    static Ref<SceneObject> Room(std::string name = "room") {
        // Numbers run depth first from the root, so the vase inside the table gets 3 before the
        // first chair gets 4. Adding or moving a part here shifts the numbers used throughout the
        // tests.
        Transform& room = SceneObject::Create(std::move(name))->GetTransform();
        Cube("floor", room);
        Cube("vase", Cube("table", room)->GetTransform());
        Cube("chair", room);
        Cube("chair", room);
        return room.GetObject();
    }

    // Takes an id that has been loaded already. Load files a model under its root's name, so
    // Load(Room("hall")) goes with Add("hall").
    static ArchiveScene& Add(const std::string& id = "room") { return As<ArchiveScene>(Assets().AddScene(id)); }

    // value matters to operations that switch something, such as SetActive and SetIsLock. Delete
    // is sent with the default.
    void Operate(const ArchiveScene& scene, int part, PartOperation::Opertype type, bool value = false) {
        PartOperation operation;
        operation.set_sceneindex(scene.index);
        operation.set_childindex(part);
        operation.set_opertype(type);
        operation.set_opervalue(value);
        Send(operation);
    }

    /// The parts by number, with "-" after a hidden one and "!" after one that cannot be picked.
    static std::string States(const ArchiveScene& scene) {
        std::string states;
        for (const auto& [number, part] : scene.sceneChilds) {
            // The root has no collider of its own and so never gets a "!", even though it is
            // listed like the other parts.
            const Ref<Collider> collider = part->GetComponent<Collider>();
            states += fmt::format(" {}{}{}", part->GetName(), part->GetObject().IsActive() ? "" : "-",
                                  collider && !collider->IsEnabled() ? "!" : "");
        }
        // Each part adds a space before its name, and the first one is cut off here. There has to
        // be at least one part, as substr(1) throws on an empty string.
        return states.substr(1);
    }
};

TEST_F(SceneModels, TheHostGetsTheTreeOfParts) {
    pb::AddScene request = Msg<pb::AddScene>(R"({"id": "room", "assetMark": "mine"})");
    // Scene.json names the floor as a reflecting part. The checks below expect the mark on part 1
    // and not on the table.
    request.set_path(
        Pack(Room(), [](PackageWriter& package) { package.AddText("Scene.json", R"([{"reflect_names": "floor"}])"); }));
    Send(request);
    EXPECT_THAT(ReceivedMethods(), ElementsAre("GetProjectInfo", "SceneSnapshot"));

    ArchiveScene& scene = *Ring::Get().GetGoEntityCom<ArchiveScene>();
    const pb::ArchiveNode node = scene.Snapshot();
    EXPECT_EQ(node.assetmark(), "mine");
    // The saved object is a parent put around the model, hence its own name. The model's root is
    // still called "room" and is part 0.
    EXPECT_EQ(node.name(), "room_parent");
    const pb::SceneNode tree = ExtensionOf<pb::SceneExt>(node)->scenenode();
    // The floor, the table and the two chairs. The vase is not among them, as it is a child of the
    // table.
    EXPECT_EQ(tree.childnodes_size(), 4);
    // Child 1 of the root is the table, and its first child is the vase, whose number is 3.
    // Position among siblings and part number are different things.
    EXPECT_EQ(tree.childnodes(1).value().childnodes(0).value().childindex(), 3);
    EXPECT_TRUE(scene.sceneChilds[1]->isReflectChild);
    EXPECT_FALSE(scene.sceneChilds[2]->isReflectChild);
    EXPECT_EQ(scene.sceneChilds[3]->GetObject().Layer(), 23);
}

TEST_F(SceneModels, HiddenLockedMovedAndDeletedPartsComeBackAsTheyWere) {
    OpenScene();
    Load(Room());
    ArchiveScene& saved = Add();
    Operate(saved, 1, PartOperation::SetIsLock, true);
    Operate(saved, 2, PartOperation::Delete);
    // A request for a part that no longer exists must pass without harm to the others.
    Operate(saved, 3, PartOperation::SetActive, false);  // It went with the table.
    // Of two parts named "chair" just the second is hidden and moved, so a load that mixed them up
    // would put the "-" on the first.
    Operate(saved, 5, PartOperation::SetActive, false);
    saved.sceneChilds[5]->GetTransform().SetLocalPosition({1, 2, 3});
    // Parts 2 and 3 are gone and the others keep their numbers: 0, 1, 4 and 5.
    EXPECT_EQ(States(saved), "room floor! chair chair-");

    SaveAndReopenScene();
    RunFrames(2);
    ArchiveScene& loaded = *Ring::Get().GetGoEntityCom<ArchiveScene>();
    EXPECT_EQ(States(loaded), "room floor! chair chair-");
    // The lock is looked up in the part's saved data too, as the "!" in States tells no more than
    // that the collider is off.
    EXPECT_TRUE(loaded.sceneChilds[1]->tranInfo->islock());
    EXPECT_EQ(loaded.sceneChilds[5]->GetTransform().Position(), (Vec3{1, 2, 3}));

    // Without the first chair, the second is filed under the plain name.
    Operate(loaded, 4, PartOperation::Delete);
    SaveAndReopenScene();
    ArchiveScene& again = *Ring::Get().GetGoEntityCom<ArchiveScene>();
    EXPECT_EQ(States(again), "room floor! chair-");
    // The remaining chair must still be 5. States prints no numbers and would read the same had it
    // been renumbered to 4.
    EXPECT_TRUE(again.sceneChilds.contains(5));
}

TEST_F(SceneModels, AChangedPackageLosesNoPartAndKeepsWhatStillFitsByName) {
    Load(Room());
    ArchiveScene& saved = Add();
    saved.SetChildLock(1, true);
    saved.DeleteChild(2);

    const Ref<SceneObject> rebuilt = Room();
    // As first child the lamp becomes part 1 and pushes the floor from 1 to 2. Matching by number
    // would lock the lamp.
    Cube("lamp", rebuilt->GetTransform())->GetTransform().SetSiblingIndex(0);
    Assets().LoadAsset("newer", Pack(rebuilt));
    ArchiveScene& newer = Add("newer");
    // The lock finds the floor by name. The table and vase, deleted in the saved scene, stay in
    // the new one, because a changed package must lose no part.
    newer.Unpack(saved.Archive());
    EXPECT_EQ(States(newer), "room lamp floor! table vase chair chair");

    Load(Room("hall"));
    ArchiveScene& other = Add("hall");
    other.Unpack(saved.Archive());
    // With a root of another name nothing is applied, not even the lock on the floor that exists
    // in both. The error names both roots.
    EXPECT_EQ(States(other), "hall floor table vase chair chair");
    EXPECT_THAT(TakeErrors(), ElementsAre(HasSubstr("Transform:hall,SceneNode:room")));
}

TEST_F(SceneModels, RemovingOneFreesTheObjectsInside) {
    Load(Cube("box"));
    const Ref<ArchiveScene> scene = As<ArchiveScene>(Assets().CreateEmptyScene("set"));
    const Ref<ArchiveBase> box = As<ArchiveBase>(Assets().AddProp("box"));
    scene->AddToScene(box);
    // Adding the same object again must not list it twice, as the size of 1 below shows.
    scene->AddToScene(box);
    box->SetIsLock(true);
    // The box moves along as a child of the scene. When set free it has to stay at (1, 0, 0) in
    // the world instead of dropping back to the origin.
    scene->GetTransform().SetPosition({1, 0, 0});
    EXPECT_EQ(scene->sceneObjects.size(), 1u);
    // A scene made empty has no model, and so no tree of parts.
    EXPECT_FALSE(scene->GetSceneNode());

    scene->RemoveScene();
    // Gives the removal a frame to take effect before the reference is expected to be empty.
    RunFrames();
    EXPECT_FALSE(scene);
    EXPECT_TRUE(box->IsInScene() && !box->IsLock());
    EXPECT_EQ(box->GetTransform().Position(), kRight);
}

TEST_F(SceneModels, AProfileSetsTheSkyTheAmbientLightAndTheSun) {
    // The main light exists before the model arrives, so the model's sun has a light to hand its
    // settings to.
    const Ref<Light> main = As<ArchiveLight>(Assets().AddLight(pb::Directional)).thisLight;
    const Ref<SceneObject> model = Room();
    // Two suns with distinct values: intensity 3 turned by 10 * 3 = 30 degrees, and intensity 7
    // turned by 70. The main light's values then tell which one was used.
    for (const float intensity : {3.0f, 7.0f}) {
        const Ref<Light> sun = SceneObject::Create("sun", model->GetTransform())->AddComponent<Light>();
        sun->type = LightType::Directional;
        sun->intensity = intensity;
        sun->GetTransform().SetEulerAngles({60, 10 * intensity, 0});
    }
    Load(model, [](PackageWriter& package) {
        const auto profile = MakeShared<KuvoSceneProfile>();
        profile->skyBoxType = KuvoSceneProfile::SkyBoxType::Custom;
        profile->skybox = MakeShared<Material>("Kuvo/Sky/Color");
        // This name is how the sky is recognised below, and how TryToAddOuterSkyBox finds it
        // again.
        profile->skybox->name = "dawn";
        profile->isAmbientColorOn = true;
        profile->ambientColor = {0.5f, 0.25f, 0};
        package.Add("SceneProfile.asset", profile);
    });
    const std::vector<Ref<Light>> suns = Add().GetComponentsInChildren<Light>();

    Environment& environment = Environment::Get();
    EXPECT_EQ(environment.sky->name, "dawn");
    EXPECT_EQ(environment.ambientMode, AmbientMode::Flat);
    EXPECT_EQ(environment.ambientColor, (Color{0.5f, 0.25f, 0}));
    EXPECT_EQ(main->intensity, 3);
    EXPECT_THAT(main->GetTransform().Rotation(), IsNear(Quat::Euler({60, 30, 0})));
    // The first sun is switched off once the main light has its settings, or the scene would be
    // lit by both. The second is left alone.
    EXPECT_TRUE(!suns[0]->IsEnabled() && suns[1]->IsEnabled());

    Assets().TryToAddOuterSkyBox("unknown");
    // An unknown name clears the sky rather than leaving the last one up.
    EXPECT_FALSE(environment.sky);
    Assets().TryToAddOuterSkyBox("dawn");
    EXPECT_EQ(environment.sky->name, "dawn");
}

TEST_F(SceneModels, TheLookSurvivesALoadWithWhatTheUserHasChangedSince) {
    OpenScene();
    const Ref<SceneObject> model = Room();
    const Ref<Light> sun = SceneObject::Create("sun", model->GetTransform())->AddComponent<Light>();
    sun->type = LightType::Directional;
    // Red, so that the green added later by the user can be told from what the model brought.
    sun->color = {1, 0, 0};
    sun->GetTransform().SetEulerAngles({60, 30, 0});
    Load(model, [](PackageWriter& package) {
        const auto profile = MakeShared<KuvoSceneProfile>();
        profile->skyBoxType = KuvoSceneProfile::SkyBoxType::Custom;
        profile->skybox = MakeShared<Material>("Kuvo/Sky/Color");
        profile->skybox->name = "dawn";
        package.Add("SceneProfile.asset", profile);
    });
    Add();
    LightCom& lights = *World::Com<LightCom>();

    SaveAndReopenScene();
    EXPECT_EQ(Environment::Get().sky->name, "dawn");
    EXPECT_EQ(lights.GetMainLight()->color, (Color{1, 0, 0}));
    EXPECT_THAT(lights.GetMainLight()->GetTransform().Rotation(), IsNear(Quat::Euler({60, 30, 0})));

    // This is a copy, and changing it has no effect until SetAmbNode hands it back.
    pb::AmbientLightNode ambient = lights.ambNode();
    ambient.set_hdrname("dusk");
    lights.SetAmbNode(ambient);
    // The light's node counts colour from 0 to 255 and the light from 0 to 1, so red with g at 255
    // becomes (1, 1, 0).
    lights.GetLightIds().at(0)->curNode().mutable_color()->set_g(255);
    SaveAndReopenScene();
    // Opening the scene loads the model with its "dawn" sky again, and the user's later choice has
    // to win over it.
    EXPECT_EQ(Environment::Get().sky->name, "dusk");
    EXPECT_EQ(lights.GetMainLight()->color, (Color{1, 1, 0}));
    // The model's own sun must be off after a load as well, since the main light stands in for it.
    EXPECT_FALSE(Ring::Get().GetGoEntityCom<ArchiveScene>()->GetComponentInChildren<Light>()->IsEnabled());
}

TEST_F(SceneModels, TheModelsOwnCameraStaysOffInACopy) {
    const Ref<SceneObject> model = Room();
    SceneObject::Create("view", model->GetTransform())->AddComponent<Camera>();
    Load(model, [](PackageWriter& package) { package.Add("SceneProfile.asset", MakeShared<KuvoSceneProfile>()); });
    CopyIndexMap indexMap;
    const auto copy = Assets().CopyAsset(Add(), indexMap).As<ArchiveScene>();
    // The camera was added last and so ends the list. The "-" says that its object is inactive in
    // the copy.
    EXPECT_THAT(States(*copy), testing::EndsWith("view-"));
}

// The model's camera frames the view, and the camera looked through keeps that frame: looking through another camera
// and back, or opening the saved scene, shows it again.
TEST_F(SceneModels, TheModelsOwnCameraFramesTheViewForGood) {
    OpenScene();
    const Ref<SceneObject> model = Room();
    const Ref<Camera> own = SceneObject::Create("view", model->GetTransform())->AddComponent<Camera>();
    // The camera looks at (0, 1, 0), slightly above the model's root at the origin, so aiming at
    // the root would give another rotation.
    const Pose framed{{4, 3, -6}, Quat::Look(Vec3{-4, -2, 6})};
    own->GetTransform().SetWorldPose(framed);
    Load(model, [](PackageWriter& package) { package.Add("SceneProfile.asset", MakeShared<KuvoSceneProfile>()); });
    Add();
    CameraCom& cameras = *World::Com<CameraCom>();
    const Transform& view = World::Com<LayerCom>()->mainCamera()->GetTransform();
    // The frame is kept by the camera looked through when the model was added, so the steps below
    // rely on that being c_0.
    ASSERT_EQ(cameras.curVCameraId, "c_0");
    EXPECT_THAT(view.Position(), IsNear(framed.position));
    // 7.48 units ahead: as far as the model's root lies from its camera.
    EXPECT_THAT(cameras.targetPos(), IsNear(framed.position + framed.rotation * kForward * Length(Vec3{4, 3, -6})));

    cameras.SetVirtualCamera("c_1");
    cameras.SetVirtualCamera("c_0");
    // Gives the view time to arrive, as a switch between cameras need not be done at once.
    RunSeconds(0.5);
    EXPECT_THAT(view.Position(), IsNear(framed.position));
    EXPECT_THAT(view.Rotation(), IsNear(framed.rotation));

    SaveAndReopenScene();
    // The main camera is looked up again instead of using view, which was taken before the scene
    // was reopened.
    EXPECT_THAT(World::Com<LayerCom>()->mainCamera()->GetTransform().Position(), IsNear(framed.position));
}

TEST_F(SceneModels, TheVolumesTakeThePackagesEffectsOrNone) {
    // The volume is in the world before either model, so the test sees adding a model change a
    // volume that is not part of it.
    const Ref<Volume> volume = Ring::Get().AddGoComponent<Volume>(Ring::Get().AddGoEntity());
    Load(Room("graded"),
         [](PackageWriter& package) { package.Add("Global Volume Profile.asset", MakeShared<VolumeProfile>()); });
    Load(Room("plain"));
    Add("graded");
    EXPECT_TRUE(volume->profile);
    Add("plain");
    // A package without effects must clear those of the model added before it, or the plain room
    // would be shown graded.
    EXPECT_FALSE(volume->profile);
}

}  // namespace
}  // namespace Kuvo3
