#pragma once

#include "core/preferences/preference_setting_com.h"
#include "platform/animation/clip_player.h"
#include "platform/assets/package_writer.h"
#include "platform/geometry/primitives.h"
#include "platform/rendering/renderer.h"
#include "scene/archive/archive_base.h"
#include "scene/assets/assets_com.h"
#include "support/engine_test.h"
#include "support/test_skeleton.h"
#include "viewport/selection/selected_target.h"

namespace Kuvo3 {

/// An engine with small packages of the test's own making.
class AssetsTest : public EngineTest {
protected:
    using EngineTest::EngineTest;

    static AssetsCom& Assets() { return *World::Com<AssetsCom>(); }

    /// A cube of 12 triangles.
    static Ref<SceneObject> Cube(std::string name, Ref<Transform> parent = nullptr) {
        const Ref<SceneObject> cube = SceneObject::Create(std::move(name), parent);
        cube->AddComponent<MeshRenderer>()->mesh = MakeCubeMesh();
        return cube;
    }

    /// A humanoid skeleton without a mesh.
    static Ref<SceneObject> Figure(std::string name, const SkeletonOptions& options = {}) {
        SceneObject& figure = MakeTestSkeleton(options)->GetObject();
        figure.name = std::move(name);
        return figure;
    }

    /// A cube that hangs on the bone "root_grp/hinge". The clip "Slide" moves that 5 m along x in 2.5 s and loops, and
    /// "Lift" raises it.
    static Ref<SceneObject> Door(std::string name) {
        const Ref<SceneObject> door = SceneObject::Create(std::move(name));
        Transform& skeleton = SceneObject::Create("root_grp", door->GetTransform())->GetTransform();
        Transform& hinge = SceneObject::Create("hinge", skeleton)->GetTransform();

        const auto leaf = SceneObject::Create("leaf", door->GetTransform())->AddComponent<SkinnedMeshRenderer>();
        leaf->mesh = MakeCubeMesh();
        leaf->mesh->bindPoses = {Mat4()};
        leaf->mesh->boneWeights.assign(leaf->mesh->positions.size(), {{0}, {1}});
        leaf->bones = {hinge};
        leaf->rootBone = skeleton;

        const Ref<ClipPlayer> player = door->AddComponent<ClipPlayer>();
        for (const auto& [clipName, property] : {std::pair{"Slide", "localPosition.x"}, {"Lift", "localPosition.y"}}) {
            const auto clip = MakeShared<AnimationClip>();
            const CurveKey keys[] = {{0, 0}, {2.5f, 5}};
            clip->name = clipName;
            clip->loop = true;
            clip->SetCurve("root_grp/hinge", property, Curve::Linear(keys));
            player->AddClip(clip);
        }
        return door;
    }

    /// Moves the model into a package file that is named after it, and returns the file's path.
    std::string Pack(Ref<SceneObject> model, const std::function<void(PackageWriter&)>& addMore = {}) {
        PackageWriter package("pro/" + model->name + ".kvb");
        package.Add(model->name + ".prefab", ObjectTemplate::Capture(*model));
        if (addMore) addMore(package);
        const std::string path = dataFolder / (model->name + ".kvb");
        package.Save(path);
        model->DestroyNow();
        return path;
    }

    /// The same, and loads it with the model's name for an id.
    void Load(Ref<SceneObject> model, const std::function<void(PackageWriter&)>& addMore = {}) {
        const std::string id = model->name;
        Assets().LoadAsset(id, Pack(model, addMore));
    }

    template <class Archive>
    static Archive& As(Ref<GoEntity> entity) {
        return *entity->GetComponent<Archive>();
    }

    /// Opens the scene in a file, or without one a new scene.
    void OpenScene(const std::string& path = {}) {
        pb::LoadKuvoScene request;
        request.set_path(path);
        Send(request);
        Await(pb::Command::LoadKuvoSceneFinished);
    }

    void SaveAndReopenScene() {
        pb::SaveKuvoScene request;
        request.set_path(dataFolder / "saved.scene");
        ASSERT_EQ(Ask<pb::SaveKuvoSceneDone>(request).errcode(), 0);
        OpenScene(request.path());
    }

    static void SelectOnly(const ArchiveBase& object) {
        Ring::Get().FindAndRemoveComponent<SelectedTarget>();
        Ring::Get().AddGoComponent<SelectedTarget>(object.GetObject());
    }
};

}  // namespace Kuvo3
