/*
 * Drives the host's own requests: a model file is written, Import and Load requests go out, the
 * scene is saved, and opening it again must rebuild what stood there. The saved scene is read from
 * disk before it is loaded, so that the stored node and the rebuilt object can both be checked.
 * The two are tied by the node's id, which is "@" followed by the path of the imported file. A
 * figure comes back as an actor, a model that is no figure as a prop, and a model whose file no
 * longer parses not at all.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "../model/pmx_writer.h"
#include "core/bus/protocal_tools.h"
#include "core/world/world.h"
#include "import/mmd/manager/mmd_manager.h"
#include "platform/humanoid/animator.h"
#include "platform/io/files.h"
#include "scene/actors/archive_actor.h"
#include "scene/props/archive_prop.h"
#include "support/actor_test.h"
#include "viewport/selection/obj_select_com.h"

namespace Kuvo3 {
namespace {

namespace fs = std::filesystem;
using namespace test;

/// MMD models imported and loaded as the host's import menu does it, then kept in a saved scene.
class MMDSavedScene : public ActorTest {
protected:
    // Sends the request and returns at once, so a caller has to run frames until the object counts
    // change before it looks for the model.
    void Operate(pb::ImportAssetOperation::OperType type, const std::string& path) {
        pb::ImportAssetOperation request;
        request.set_opertype(type);
        request.set_opertarget(pb::MMD_Actor);
        request.set_path(path);
        Send(request);
    }
    /// Imports the model under its file's stem and loads it once.
    void ImportAndLoad(const std::string& name, const PmxModel& model) {
        WriteFile(picked / (name + ".pmx"), WritePmx(model));
        // Import takes the path of a file, while Load takes the name under which the import filed
        // it, so the two must go out in this order.
        Operate(pb::ImportAssetOperation::Import, picked / (name + ".pmx"));
        Operate(pb::ImportAssetOperation::Load, name);
    }

    pb::GetProjectInfo Counts() { return Ask<pb::GetProjectInfo>(); }

    // Returns the scene as it was written to disk, not as it was loaded. A file that can't be read
    // gives an empty scene, in which NodeOf finds nothing and the caller's ASSERT_NE stops the
    // test.
    pb::KuvoScene SaveAndReopen() {
        pb::SaveKuvoScene save;
        save.set_path(dataFolder / "saved.scene");
        EXPECT_EQ(Ask<pb::SaveKuvoSceneDone>(save).errcode(), 0);
        const std::optional<pb::KuvoScene> stored = ProtocalTools::ReadMsgFromFile<pb::KuvoScene>(save.path());
        pb::LoadKuvoScene load;
        load.set_path(save.path());
        Send(load);
        Await(pb::Command::LoadKuvoSceneFinished);
        return stored.value_or(pb::KuvoScene{});
    }

    // Gives the first node of the type, or null if there is none. The pointer leads into `scene`,
    // so the scene has to be kept in a variable for as long as the node is used.
    static const pb::ArchiveNode* NodeOf(const pb::KuvoScene& scene, pb::NodeType type) {
        for (const pb::ArchiveNode& node : scene.nodes()) {
            if (node.type() == type) return &node;
        }
        return nullptr;
    }

    /// Two boxes on two bones: readable, but no figure.
    static PmxModel Boxes() {
        PmxModel model;
        model.name = "boxes";
        model.bones = {{"センター", {0, 0, 0}, -1}, {"box", {3, 0, 0}, 0}};
        model.materials = {{.name = "grey", .diffuse = {0.5f, 0.5f, 0.5f, 1}, .indexCount = 3}};
        model.vertices = {{.position = {0, 0, 0}}, {.position = {1, 0, 0}}, {.position = {0, 1, 0}}};
        model.indexes = {0, 1, 2};
        return model;
    }

    TemporaryFolder picked;
};

TEST_F(MMDSavedScene, AnImportedFigureComesBackWhereItStoodAndCopiesAsAnother) {
    ImportAndLoad("figure", HumanoidPmx());
    RunUntil([&] { return Counts().actor() == 1; }, "the figure to be added");
    Ref<ArchiveActor> figure = SceneObject::FindAll<ArchiveActor>().at(0);
    // Kept as a plain number, because `figure` is pointed at the rebuilt actor after the scene is
    // opened again.
    const int index = figure->index;
    figure->GetTransform().SetPosition({1.5f, 0, -2});
    RunFrames(1);

    const pb::KuvoScene saved = SaveAndReopen();
    const pb::ArchiveNode* node = NodeOf(saved, pb::Actor);
    ASSERT_NE(node, nullptr);
    EXPECT_TRUE(node->id().starts_with("@")) << node->id();
    // Dropping the first character removes the "@" and leaves the path.
    EXPECT_TRUE(fs::is_regular_file(node->id().substr(1))) << "the id names the imported file";

    EXPECT_EQ(Counts().actor(), 1) << "the figure was built again from its file";
    const std::vector<Ref<ArchiveActor>> actors = SceneObject::FindAll<ArchiveActor>();
    ASSERT_EQ(actors.size(), 1u);
    figure = actors[0];
    EXPECT_EQ(figure->index, index);
    EXPECT_THAT(figure->GetTransform().Position(), IsNear(Vec3{1.5f, 0, -2}));
    const Ref<Animator> animator = figure->GetComponentInChildren<Animator>(Inactive::Include);
    ASSERT_TRUE(animator);
    EXPECT_TRUE(animator->IsHuman());

    ObjSelectCom& selection = *World::Com<ObjSelectCom>();
    // The copy request names no object and works on the selection, so the figure must be the only
    // thing selected.
    selection.ClearSelectEntitys();
    selection.AddSelect(figure->GetTransform(), ObjType::Actor);
    Send<pb::CopyObject>(R"({"operType": "CopySelf"})");
    Await<pb::CopyObject>();
    EXPECT_EQ(Counts().actor(), 2) << "the copy imports the same file";
    for (const Ref<ArchiveActor>& each : SceneObject::FindAll<ArchiveActor>()) EXPECT_EQ(each->id, figure->id);
}

TEST_F(MMDSavedScene, AnImportedModelThatIsNoFigureComesBackAsAProp) {
    ImportAndLoad("boxes", Boxes());
    RunUntil([&] { return Counts().prop() == 1; }, "the boxes to be added");
    TakeErrors();  // That the boxes are no figure.
    const Ref<ArchiveProp> prop = SceneObject::FindAll<ArchiveProp>().at(0);
    EXPECT_TRUE(prop->isImported);
    const std::string file = prop->importPath;
    EXPECT_TRUE(file.ends_with("boxes.pmx")) << file;

    const pb::KuvoScene saved = SaveAndReopen();
    // Opening the scene builds the boxes from their file again, which logs the same complaint a
    // second time.
    TakeErrors();
    const pb::ArchiveNode* node = NodeOf(saved, pb::Prop);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->id(), "@" + file);
    EXPECT_EQ(Counts().prop(), 1);
    EXPECT_EQ(Counts().actor(), 0);
    const std::vector<Ref<ArchiveProp>> props = SceneObject::FindAll<ArchiveProp>();
    ASSERT_EQ(props.size(), 1u);
    EXPECT_EQ(props[0]->importPath, file) << "the prop remembers its file again";
    EXPECT_TRUE(props[0]->isImported);
}

TEST_F(MMDSavedScene, AFigureWhoseFileBrokeIsLeftOutOfTheOpenedScene) {
    ImportAndLoad("figure", HumanoidPmx());
    RunUntil([&] { return Counts().actor() == 1; }, "the figure to be added");
    // The path is taken from the id, so the file broken below is the one that the saved scene
    // refers to.
    const std::string file = SceneObject::FindAll<ArchiveActor>().at(0)->id.substr(1);
    pb::SaveKuvoScene save;
    save.set_path(dataFolder / "saved.scene");
    ASSERT_EQ(Ask<pb::SaveKuvoSceneDone>(save).errcode(), 0);

    // Breaking the file has to fall between saving and loading, which is why SaveAndReopen can't
    // be used here. The first four bytes are still the format's signature, but no header follows
    // them.
    WriteFile(file, AsBytes(std::string("PMX junk")));
    pb::LoadKuvoScene load;
    load.set_path(save.path());
    Send(load);
    // The scene still reports that it has finished loading, even though its one model could not be
    // built.
    Await(pb::Command::LoadKuvoSceneFinished);
    EXPECT_EQ(Counts().actor(), 0);
    EXPECT_EQ(Counts().prop(), 0) << "a broken file leaves nothing behind";
    EXPECT_THAT(TakeErrors(), testing::Not(testing::IsEmpty()));
}

}  // namespace
}  // namespace Kuvo3
