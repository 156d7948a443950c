/*
 * Sends import and load commands for figures, props and motions and checks what reaches the store
 * on disk, the scene, the timeline and the host. A typical test writes a small model or motion,
 * imports it, which puts it into the store under the item's name, and then loads it by that name
 * and runs frames until the object or its keys arrive. Motion work is spread over several frames,
 * so most checks on it wait for the operations to end. Some tests first make the same result in
 * one direct call and compare. The last fixtures capture a rendered page and look at its pixels.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "../mmd/model/pmd_writer.h"
#include "../mmd/model/pmx_writer.h"
#include "../motion/anim_curves.h"
#include "../motion/motion_files.h"
#include "animation/keys/anim_com.h"
#include "animation/timeline/kuvo_animation_behaviour.h"
#include "animation/timeline/time_line_com.h"
#include "animation/timeline/time_line_track_node.h"
#include "common/models/anim_model.h"
#include "common/utils/hierarchy.h"
#include "core/events/event_manager.h"
#include "core/events/ui_event.h"
#include "import/mmd/model/mmd_model.h"
#include "import/motion/tolvane_player.h"
#include "import/service/model_import_com.h"
#include "import_test.h"
#include "messages/equality.h"
#include "messages/import_asset_names.h"
#include "platform/image/codecs.h"
#include "platform/io/files.h"
#include "platform/model_import/fbx_files.h"
#include "platform/model_import/humanoid_mapper.h"
#include "platform/model_import/model_files.h"
#include "platform/rendering/camera.h"
#include "platform/rendering/renderer.h"
#include "platform/runtime/clock.h"
#include "render/capture/capture_test.h"
#include "render/layers/layer_com.h"
#include "scene/archive/archive_com.h"
#include "scene/cameras/archive_camera.h"
#include "scene/props/archive_prop.h"

namespace Kuvo3 {
namespace {

namespace fs = std::filesystem;
using namespace test;
using testing::SizeIs;

/// Items imported and loaded through `ImportAssetOperation`, as the host's import menu sends it.
class ImportCommands : public ImportTest {
protected:
    // The target travels as the command's extension: the index picks the actor, and the type
    // decides between keys on the actor (`Curve`) and a clip on its timeline track (`Clip`). A
    // figure's motion loaded without it is refused, as the table of failures further down shows.
    void LoadMotion(const std::string& name, pb::ImportedActorAnimExt::AddType type, int index,
                    pb::ImportAssetType kind = pb::MMD_Anim) {
        pb::ImportedActorAnimExt target;
        target.set_type(type);
        target.set_index(index);
        Load(kind, name, &target);
    }

    /// Which way the figure's hips face on the ground, square to the line from the right thigh to the left one.
    static Vec3 Facing(const ArchiveActor& actor) {
        // Right thigh minus left, crossed with up, gives the front: with the right thigh towards
        // +x, (1, 0, 0) × (0, 1, 0) = (0, 0, 1), the +z that figures face at rest. Swapping the
        // thighs would turn the answer round. The cross product also drops a height difference
        // between the thighs, so a tilted pelvis does not disturb it.
        const Vec3 right =
            Bone(actor, HumanBone::RightUpperLeg).Position() - Bone(actor, HumanBone::LeftUpperLeg).Position();
        return Normalize(Cross(right, kUp));
    }
    /// The way from the figure's hips to `place`, on the ground.
    static Vec3 Towards(Vec3 place, const ArchiveActor& actor) {
        // Height is left out here as in `Facing`, so the two can be compared by a dot product: 1
        // is straight at the place, 0 is square to it and -1 is away from it.
        const Vec3 hips = Bone(actor, HumanBone::Hips).Position();
        return Normalize(Vec3{place.x - hips.x, 0, place.z - hips.z});
    }

    // Asks by command, as the host does, so a test sees the keys that the host is told of and not
    // the component's own state. The node is returned by copy because the reply ends with the
    // call; the result is empty when no node of that type has the index.
    std::optional<pb::ArchiveNode> Node(pb::NodeType type, int index) {
        pb::GetArchiveNodeList request;
        request.set_ntype(type);
        const pb::GetArchiveNodeList reply = Ask<pb::GetArchiveNodeList>(request);
        for (const pb::ArchiveNode& node : reply.nodelist()) {
            if (node.index() == index) return node;
        }
        return std::nullopt;
    }
};

/// Two boxes of side 2 × `half` at x = ∓3 × `half` of the file, cyan and blue, each on a bone of its own.
PmxModel TwoBoxes(float half = 1) {
    // With the default `half` the boxes are centred on x = -3 and 3 and have sides of 2 units;
    // with 3 they are centred on -9 and 9 and have sides of 6. Two bones do not make a humanoid,
    // which is why this model lands in the scene as a prop.
    PmxModel model;
    model.name = "joints";
    model.bones = {{"センター", {0, 0, 0}, -1}, {"box", {3, 0, 0}, 0}};
    model.materials = {{.name = "cyan", .diffuse = {0, 1, 1, 1}}, {.name = "blue", .diffuse = {0, 0, 1, 1}}};
    for (int box = 0; box < 2; ++box) {
        const float x = (box == 0 ? -3.0f : 3.0f) * half;
        // Shifts the corner numbers of the face table into the shared vertex list: the first box
        // owns vertices 0 to 7, the second 8 to 15.
        const int first = static_cast<int>(model.vertices.size());
        // The three bits of `corner` choose the side in x, y and z. Corner 5, binary 101, lies at
        // +half in x, -half in y and +half in z.
        for (int corner = 0; corner < 8; ++corner) {
            model.vertices.push_back({.position = {x + (corner & 1 ? half : -half), 10 + (corner & 2 ? half : -half),
                                                   corner & 4 ? half : -half},
                                      .bones = {box, 0, 0, 0}});
        }
        // Each face wound clockwise as seen from outside, as the file's front faces are.
        for (const auto& [a, b, c, d] :
             {std::array{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}}) {
            // A quad becomes two triangles that share the diagonal from a to c and keep the quad's
            // winding: 0, 2, 3, 1 gives 0-2-3 and 0-3-1.
            model.indexes.insert(model.indexes.end(),
                                 {first + a, first + b, first + c, first + a, first + c, first + d});
        }
        // Six faces of two triangles make 36 indexes. A PMX material colours the next run of the
        // index list, in material order, so the boxes have to be appended in the order of the
        // materials for the first box to come out cyan.
        model.materials[box].indexCount = 36;
    }
    return model;
}

/// A motion that lifts the left arm from frame 0 to frame 48 and half opens the mouth there.
Motion Walk() {
    // Frame 48 at 30 a second is 1.6 seconds, or 38.4 frames of the timeline's 24 a second. Tests
    // that use this motion therefore look for the mouth's last key on frame 38, the nearest one,
    // and for sampled bone keys up to frame 39, the first whole frame that covers the end.
    return {
        .bones = {{"左腕", 0, {}, {}}, {"左腕", 48, {}, Quat::Euler(0, 0, 40)}},
        .faces = {{"あ", 0, 0}, {"あ", 48, 0.5f}},
    };
}

TEST_F(ImportCommands, AnMmdModelBecomesAnActorWhenHumanoidAndAPropOtherwise) {
    Import(pb::MMD_Actor, Picked("joints.pmx", WritePmx(TwoBoxes())));
    Load(pb::MMD_Actor, "joints");
    // The object may arrive some frames after the command that loads it, so the test waits on the
    // count itself. Read straight after `Load`, the count could still be the old one.
    RunUntil([&] { return Props() == 1; }, "the boxes to be added");
    EXPECT_EQ(Actors(), 0);
    TakeErrors();  // That the boxes are no humanoid.

    Import(pb::MMD_Actor, Picked("figure.pmx", WritePmx(HumanoidPmx())));
    Load(pb::MMD_Actor, "figure");
    RunUntil([&] { return Actors() == 1; }, "the figure to be added");
    EXPECT_EQ(Props(), 1);

    // Junk bytes fail at the import, so the load that follows asks for an item that was not
    // stored. Nothing is added, hence there is no event to wait for: the test lets 30 frames pass
    // and then checks that both counts stand where they were.
    Import(pb::MMD_Actor, Picked("broken.pmx", "PMX junk"));
    Load(pb::MMD_Actor, "broken");
    RunFrames(30);
    EXPECT_EQ(Props(), 1);
    EXPECT_EQ(Actors(), 1);
    EXPECT_THAT(TakeErrors(), testing::Not(testing::IsEmpty()));
}

/// How many nodes of that type the tree holds, at any depth.
int NodesOfType(const pb::ArchiveNode& node, pb::NodeType type) {
    // A node whose type matches counts as 1 through the conversion of bool to int, so the root
    // passed in is part of the total.
    int count = node.type() == type;
    for (const pb::ArchiveNode& child : node.nodes()) count += NodesOfType(child, type);
    return count;
}

TEST_F(ImportCommands, AnImportedFigureOrModelReachesTheHostsOutliner) {
    const struct {
        pb::ImportAssetType type;
        std::string file;
        Bytes content;
        pb::NodeType becomes;
    } kModels[] = {
        {pb::MMD_Actor, "fingerless.pmx", WritePmx(FingerlessPmx()), pb::NodeType::Actor},
        {pb::MMD_Actor, "joints.pmx", WritePmx(TwoBoxes()), pb::NodeType::Prop},
        {pb::Vriod_Actor, "avatar.vrm",
         [] {
             const std::string vrm = platform::test::VrmHumanoid();
             return Bytes(vrm.begin(), vrm.end());
         }(),
         pb::NodeType::Actor},
    };
    for (const auto& model : kModels) {
        SCOPED_TRACE(model.file);
        // Both baselines are taken anew for each model, because the scene keeps what the earlier
        // rounds added: the third round starts with the first round's actor and the second round's
        // prop already there.
        const int before = NodesOfType(Ask<pb::SceneSnapshot>().root(), model.becomes);
        const pb::GetProjectInfo counted = Ask<pb::GetProjectInfo>();
        Import(model.type, Picked(model.file, model.content));
        Load(model.type, fs::path(model.file).stem());
        // The statistics that answer the load count the new object, and the tree that follows holds it.
        const pb::SceneSnapshot tree = Await<pb::SceneSnapshot>();
        const pb::GetProjectInfo info = Await<pb::GetProjectInfo>();
        const bool isActor = model.becomes == pb::NodeType::Actor;
        EXPECT_EQ(info.num(), counted.num() + 1);
        EXPECT_EQ(info.actor(), counted.actor() + (isActor ? 1 : 0));
        EXPECT_EQ(info.prop(), counted.prop() + (isActor ? 0 : 1));
        EXPECT_EQ(NodesOfType(tree.root(), model.becomes), before + 1);
    }
    TakeErrors();  // That the boxes are no humanoid.
}

TEST_F(ImportCommands, APmdFigureIsImportedAloneOrZippedAndCopiedLikeAPmxOne) {
    const Bytes pmd = WritePmd(HumanoidPmx());
    // The item is named after the model and not after what was picked: `pack.zip` with
    // `model/dancer.PMD` inside has to be stored as `dancer`. Both picks carry the same bytes, so
    // a difference between the rounds can only come from the packing or the name.
    const struct {
        std::string item;
        fs::path file;
    } kPicks[] = {
        {"figure", Picked("figure.pmd", pmd)},
        // Named unlike its archive, and with the extension in capitals.
        {"dancer", PickedZip("pack.zip", {{"model/dancer.PMD", std::string(pmd.begin(), pmd.end())}})},
    };
    ModelImportCom& imports = *World::Com<ModelImportCom>();
    for (const auto& [item, file] : kPicks) {
        SCOPED_TRACE(item);
        Import(pb::MMD_Actor, file);
        EXPECT_THAT(imports.GetLocalAssetNames(pb::MMD_Actor), testing::Contains(item));
        const int before = Actors();
        Load(pb::MMD_Actor, item);
        RunUntil([&] { return Actors() == before + 1; }, "the figure to be added");
    }

    // The user's own copy keeps the format too, so that it is neither taken for a broken item nor lost.
    imports.CreateDiy(pb::MMD_Actor, "figure", "mine");
    // The copy is renamed throughout, folder and file both becoming `mine`, while the extension
    // follows the original. A copy written with the other format's extension would not be found at
    // this path.
    EXPECT_TRUE(fs::is_regular_file(dataFolder / "self/MmdActor/mine/mine.pmd"));
    EXPECT_TRUE(World::Com<ArchiveCom>()->GetLocalImportedDiyFilesWithImage(pb::MMD_Actor).contains("mine"));
    const int before = Actors();
    EXPECT_TRUE(World::Com<ArchiveCom>()->LoadImportedDiyAsset(pb::MMD_Actor, "mine"));
    RunUntil([&] { return Actors() == before + 1; }, "the copy to be added");
}

// The user's own copy of an imported figure is read from its folder as the original is: it stays while she stands in
// the scene, so that the saved work finds her, and goes once nothing reads it.
TEST_F(ImportCommands, AnOwnCopyOfAFigureIsNotDeletedWhileTheSceneReadsIt) {
    Import(pb::MMD_Actor, Picked("figure.pmx", WritePmx(HumanoidPmx())));
    // The copy lies under `self`, apart from the imported original, and the scene loads the copy.
    // The deletion below thus concerns the very file that the figure in the scene was read from.
    World::Com<ModelImportCom>()->CreateDiy(pb::MMD_Actor, "figure", "mine");
    const int before = Actors();
    ArchiveCom& archive = *World::Com<ArchiveCom>();
    ASSERT_TRUE(archive.LoadImportedDiyAsset(pb::MMD_Actor, "mine"));
    RunUntil([&] { return Actors() == before + 1; }, "the copy to be added");
    std::vector<std::string> tips;
    EventManager::AddEventListener(UIEvent::SHOW_TIPS, [&](const std::string& text) { tips.push_back(text); });

    // This deletion is refused, with one tip that names the item and gives the reason. The same
    // call succeeds further down, once the scene no longer holds her.
    archive.DeleteImportedAssetByName(pb::MMD_Actor, "mine");
    EXPECT_TRUE(fs::is_regular_file(dataFolder / "self/MmdActor/mine/mine.pmx"));
    EXPECT_THAT(tips, testing::ElementsAre("“mine”还在场景里，没有删除：保存的作品要用它，请先把它从场景里删掉"));
    // Saving and opening again shows what the refusal is good for: the reopened scene has to build
    // the figure anew, which needs the copy on disk. Opening replaces the current scene, so one
    // actor is expected and not one more than before.
    SavedScene();
    OpenScene((dataFolder / "saved.scene").string());
    RunUntil([&] { return Actors() == 1; }, "the saved work to bring her back");

    // An empty scene reads nothing of the copy, so the deletion now goes through and takes the
    // whole folder with it.
    OpenScene();
    archive.DeleteImportedAssetByName(pb::MMD_Actor, "mine");
    EXPECT_FALSE(fs::exists(dataFolder / "self/MmdActor/mine"));
}

TEST_F(ImportCommands, AModelPickedAloneBringsTheTexturesItNamesFromItsFolder) {
    const fs::path folder = picked / "model";
    fs::create_directories(folder / "tex");
    SavePng(folder / "tex/skin.png", Image(2, 2, {200, 40, 40, 255}));
    SavePng(folder / "face.png", Image(2, 2, {40, 200, 40, 255}));
    // A good picture beside the model's folder, which would be copied if a name could leave the folder.
    SavePng(picked / "outside.png", Image(2, 2, {40, 40, 200, 255}));
    PmxModel model = HumanoidPmx();
    // Each name stands for one case: a backslash between folder and file, letters whose case
    // differs from `face.png` on disk, a file that is not there, and a path that climbs out of the
    // model's folder.
    model.textures = {"tex\\skin.png", "Face.PNG", "missing.png", "../outside.png"};
    model.materials.at(0).texture = 0;
    // The figure's first material takes texture 0; three more are added so that textures 1 to 3
    // are each used by a material as well.
    for (int texture = 1; texture < 4; ++texture) model.materials.push_back({.name = "m", .texture = texture});

    const struct {
        std::string file;
        Bytes content;
    } kFormats[] = {{"figure.pmx", WritePmx(model)}, {"figure.pmd", WritePmd(model)}};
    for (const auto& [file, content] : kFormats) {
        SCOPED_TRACE(file);
        WriteFile(folder / file, content);
        // Drops what was logged before this import. Without this the second round could find the
        // two names in lines left from the first round and pass without a report of its own.
        log.TakeLines();
        Import(pb::MMD_Actor, folder / file);
        const fs::path item = Store("MmdActor") / "figure";
        EXPECT_TRUE(fs::is_regular_file(item / "tex/skin.png"));
        EXPECT_TRUE(fs::is_regular_file(item / "Face.PNG")) << "under the name that the model gives it";
        // The whole data folder is walked and not just the item's, so a copy that `../` carried
        // one level up would be found too.
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(dataFolder.Path())) {
            EXPECT_NE(entry.path().filename(), "outside.png") << entry.path();
        }
        const std::vector<std::string> lines = log.TakeLines();
        for (const char* name : {"missing.png", "../outside.png"}) {
            EXPECT_TRUE(std::ranges::any_of(
                lines, [&](const std::string& line) { return line.find(name) != std::string::npos; }))
                << name << " is reported";
        }

        const int before = Actors();
        Load(pb::MMD_Actor, "figure");
        RunUntil([&] { return Actors() == before + 1; }, "the figure to be added");
        const Ref<MMDModel> built = SceneObject::FindAll<MMDModel>().back();
        // Material 0 names its texture with a backslash, material 1 with other letter case. Both
        // have to resolve again when the stored item is loaded; the width of 2 is that of the
        // small picture saved above.
        const Shared<Texture> skin = built->Materials().at(0)->GetTexture("_MainTex");
        ASSERT_TRUE(skin);
        EXPECT_EQ(skin->Width(), 2);
        EXPECT_TRUE(built->Materials().at(1)->GetTexture("_MainTex"));
        // Both rounds use the item name `figure`. Removing this model file leaves the next round's
        // folder with a single model in it.
        fs::remove(folder / file);
    }
}

TEST_F(ImportCommands, ImportedFiguresTakeABodyPose) {
    const struct {
        pb::ImportAssetType type;
        std::string file;
        Bytes content;
    } kFigures[] = {
        {pb::MMD_Actor, "figure.pmx", WritePmx(HumanoidPmx())},
        {pb::Vriod_Actor, "avatar.vrm",
         [] {
             const std::string vrm = platform::test::VrmHumanoid();
             return Bytes(vrm.begin(), vrm.end());
         }()},
    };
    for (const auto& figure : kFigures) {
        SCOPED_TRACE(figure.file);
        const int before = Actors();
        Import(figure.type, Picked(figure.file, figure.content));
        Load(figure.type, fs::path(figure.file).stem());
        RunUntil([&] { return Actors() == before + 1; }, "the figure to be added");
        const ArchiveActor& actor = Newest();
        // The joints' places are copied before the command goes out, because the pose moves the
        // bones themselves; afterwards there would be nothing left to compare with.
        const std::vector<Vec3> rest = Joints(actor);
        Send(BodyPose("sit", actor));
        RunFrames(3);
        EXPECT_GT(Strayed(actor, rest), 0.05f);
    }
}

TEST_F(ImportCommands, AnMmdMotionIsConvertedIntoTheStoreWithoutAnAnswer) {
    Import(pb::MMD_Anim, Picked("walk.vmd", WriteMotion(Walk())));
    AwaitOperations();
    // A conversion that works sends the host nothing. The method name is read only if the check
    // fails, since the assertion macro evaluates the streamed part in that case alone; on success
    // the list is empty and has no front element.
    EXPECT_TRUE(received.empty()) << ReceivedMethods().front();
    const fs::path stored = dataFolder / "import/MmdAnim/walk/walk.bytes";
    const auto anim = ProtocalTools::ReadMsgFromFile<pb::KuvoAnim>(stored);
    ASSERT_TRUE(anim);
    EXPECT_TRUE(anim->ishuman());
    // Named after where it lies, not after the folder that it was converted in.
    EXPECT_EQ(anim->animname(), stored.string());
    // Frames 0 to 48 at 30 a second are the timeline's 0 to 39, the last holding the last key.
    EXPECT_FLOAT_EQ(anim->totaltime(), 40.0f / 24);
    // Node 0 carries the face curves and the bones follow it, which is why the loop over the bones
    // below starts at 1.
    ASSERT_GT(anim->node_data_size(), 50);

    const pb::KuvoCurve& mouth = CurveOf(anim->node_data(0), "あ");
    EXPECT_EQ(mouth.channelname(), "set_blendshape_value");
    // The face keeps its two keys, while the bones are sampled on all 40 frames. Its second key
    // moves from 38.4 to the nearest whole frame, 38, and the file's weight of 0.5 becomes 50 on
    // the scale of 0 to 100.
    ASSERT_THAT(mouth.framelist(), SizeIs(2));
    EXPECT_FLOAT_EQ(mouth.framelist(1).time(), 38.0f / 24);
    EXPECT_FLOAT_EQ(mouth.framelist(1).value(), 50);
    for (int i = 1; i < anim->node_data_size(); ++i) {
        const pb::KuvoTransform& bone = anim->node_data(i);
        for (const char* axis : {"localEulerAngles.x", "localEulerAngles.y", "localEulerAngles.z"}) {
            EXPECT_THAT(CurveOf(bone, axis).framelist(), SizeIs(40)) << bone.humanpath() << " " << axis;
        }
        // Apart from the hips, the bones carry rotations alone. A position curve on another bone
        // would force the converting rig's bone lengths on a figure of other proportions.
        const bool moves =
            std::ranges::any_of(bone.curve(), [](const auto& c) { return c.keypath().starts_with("localPosition"); });
        EXPECT_EQ(moves, bone.humanpath() == "Hips") << bone.humanpath();
    }
}

TEST_F(ImportCommands, AMotionCutShortKeepsWhatWasReadAndSaysWhatWasLost) {
    std::vector<std::string> tips;
    EventManager::AddEventListener(UIEvent::SHOW_TIPS, [&](const std::string& text) { tips.push_back(text); });
    Motion walk = Walk();
    walk.bones.push_back({"右腕", 10, {}, {}});
    // Two whole keys end at byte 50 + 4 + 2 × 111 = 276. The cut at 316 falls 40 bytes into the
    // third, which would have ended at 387. The count stored ahead of the keys still says 3, which
    // is how the reader can report 2 of 3.
    Bytes cut = WriteMotion(walk);
    // Inside the third bone key: the two of the left arm are whole, the faces and all after them are gone.
    cut.resize(50 + 4 + 2 * 111 + 40);
    Import(pb::MMD_Anim, Picked("walk.vmd", cut));
    AwaitOperations();
    const auto anim = ProtocalTools::ReadMsgFromFile<pb::KuvoAnim>(dataFolder / "import/MmdAnim/walk/walk.bytes");
    ASSERT_TRUE(anim) << "what was read is kept";
    EXPECT_FLOAT_EQ(anim->totaltime(), 40.0f / 24) << "the left arm's keys reach frame 48";
    // One fault and no `LoadAssetError`: a figure's motion that is cut short still counts as
    // imported. The camera motion cut inside its keys, in the table of failures below, is refused
    // instead.
    ASSERT_THAT(ReceivedMethods(), testing::ElementsAre("CatchedError"));
    const auto fault = Await<pb::CatchedError>();
    EXPECT_EQ(fault.errcode(), 4);
    EXPECT_THAT(fault.errmsg(), testing::HasSubstr("walk.vmd ended early, in its bone keys: 2 of 3 were read"));
    EXPECT_THAT(tips, testing::ElementsAre(testing::HasSubstr("骨骼关键帧只读到2/3个")));
}

TEST_F(ImportCommands, AMotionLoadedAsKeysLiftsTheMannequinsLeftHand) {
    const ArchiveActor& mannequin = AddActor();
    Import(pb::MMD_Anim, Picked("walk.vmd", WriteMotion(Walk())));
    LoadMotion("walk", pb::ImportedActorAnimExt::Curve, mannequin.index);
    AwaitOperations();
    const std::optional<pb::ArchiveNode> node = Node(pb::Actor, mannequin.index);
    ASSERT_TRUE(node);
    EXPECT_GT(node->anim().node_data_size(), 50);

    const auto hands = [&] {
        return std::pair(Bone(mannequin, HumanBone::LeftHand).Position(),
                         Bone(mannequin, HumanBone::RightHand).Position());
    };
    AnimCom::Seek(0);
    RunFrames();
    const auto [left, right] = hands();
    // Frame 47 lies past the motion's last sampled frame, 39, so the hand also has to stay up
    // after the keys have ended.
    AnimCom::Seek(47);
    RunFrames();
    const auto [raisedLeft, raisedRight] = hands();
    // The motion has no key for the right arm, so the right hand serves as the control: it may
    // drift by less than 0.01 while the left one has to rise by more than 0.1.
    EXPECT_GT(raisedLeft.y - left.y, 0.1f);
    EXPECT_LT(Distance(raisedRight, right), 0.01f);
}

TEST_F(ImportCommands, AMotionsThumbKeysBendTheThumbJointsOfTheirNamesOnFiguresOfBothFormatsBothWays) {
    // The older format's thumb has the two joints "親指１" and "親指２" that motions key; the newer one adds a root
    // joint "親指０", which the keys leave alone.
    struct Case {
        const char* file;
        std::vector<const char*> joints;
    };
    const Case cases[] = {{"older.pmd", {"親指１", "親指２"}}, {"newer.pmx", {"親指０", "親指１", "親指２"}}};
    // The left thumb's first joint bends by 60 degrees over a second, and its second joint by 30; the right stays.
    const fs::path thumb = Picked("thumb.vmd", WriteMotion({.bones = {{"左親指１", 0, {}, {}},
                                                                      {"左親指１", 30, {}, Quat::Euler(0, 60, 0)},
                                                                      {"左親指２", 0, {}, {}},
                                                                      {"左親指２", 30, {}, Quat::Euler(0, 30, 0)}}}));
    Import(pb::MMD_Anim, thumb);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // The two rounds differ in file format and in the joints that the thumbs get. The motion
        // is imported once, ahead of both, so the same stored keys have to fit either skeleton.
        PmxModel figure = HumanoidPmx();
        AddThumbs(figure, c.joints);
        const std::string name = fs::path(c.file).stem().string();
        Import(pb::MMD_Actor,
               Picked(c.file, std::string(c.file).ends_with(".pmd") ? WritePmd(figure) : WritePmx(figure)));
        const int before = Actors();
        Load(pb::MMD_Actor, name);
        RunUntil([&] { return Actors() == before + 1; }, "the figure");
        const ArchiveActor& actor = Newest();
        // Throws when a bone is missing, so the reference that it returns is valid and the failure
        // tells which file lacks which bone.
        const auto joint = [&](const std::string& bone) -> Transform& {
            const Ref<Transform> found = KuvoUtils::FindDeepChild(actor.GetTransform(), bone);
            if (!found) throw Error("{} has no bone {}", c.file, bone);
            return *found;
        };
        // The order matters, since `expectBent` reads by position: 0 and 1 are the left joints
        // that the motion keys, 2 is the right thumb, and 3 is the root joint, which is there only
        // on the figure with three joints.
        const auto turns = [&] {
            std::vector<Quat> rotations;
            for (const char* bone : {"左親指１", "左親指２", "右親指１"})
                rotations.push_back(joint(bone).LocalRotation());
            if (c.joints.size() == 3) rotations.push_back(joint("左親指０").LocalRotation());
            return rotations;
        };
        // Compares the angle between two rotations of the same joint, so neither its orientation
        // at rest nor the axis it bends about enters the check.
        const auto expectBent = [&](const std::vector<Quat>& atRest, const std::vector<Quat>& bent) {
            EXPECT_NEAR(Angle(atRest[0], bent[0]), 60, 3) << "the joint keyed first";
            EXPECT_NEAR(Angle(atRest[1], bent[1]), 30, 3) << "the joint keyed second";
            EXPECT_LT(Angle(atRest[2], bent[2]), 0.5f) << "the other thumb";
            if (atRest.size() == 4) {
                EXPECT_LT(Angle(atRest[3], bent[3]), 0.5f) << "the root joint";
            }
        };

        // Converted, and loaded as keys.
        log.TakeLines();
        LoadMotion("thumb", pb::ImportedActorAnimExt::Curve, actor.index);
        AwaitOperations();
        // The fixture has no other fingers than the middle one; the thumbs are found.
        for (const std::string& line : log.TakeLines()) EXPECT_THAT(line, testing::Not(testing::HasSubstr("Thumb")));
        AnimCom::Seek(0);
        RunFrames();
        const std::vector<Quat> atRest = turns();
        // Motion frame 30 at 30 a second is one second, which is timeline frame 24, so the last
        // key is met exactly and the full bend is due.
        AnimCom::Seek(24);
        RunFrames();
        expectBent(atRest, turns());

        // Played straight from the file on the figure's own bones.
        AnimCom::Seek(0);
        RunFrames();
        const Ref<Animator> animator = actor.GetObject().GetComponentInChildren<Animator>();
        ASSERT_TRUE(animator);
        const Ref<TolvanePlayer> player = animator->GetObject().AddComponent<TolvanePlayer>();
        player->Play(std::make_shared<VMDReader>(thumb));
        // The rest pose is taken again here, because the player sets the figure up in a rest pose
        // of its own, which need not be the one that the timeline showed.
        player->JumpToFrame(0);
        const std::vector<Quat> straightAtRest = turns();
        player->JumpToFrame(30);
        expectBent(straightAtRest, turns());
        // Ends the player before the next round, so that it does not go on writing to this
        // figure's bones in the frames that follow.
        player->Stop();
        player->DestroyNow();
    }
}

TEST_F(ImportCommands, AMotionLoadedAsAClipLandsOnTheActorsTrackAndNotOnAProp) {
    const ArchiveActor& mannequin = AddActor();
    Import(pb::MMD_Anim, Picked("walk.vmd", WriteMotion(Walk())));
    Import(pb::MMD_Actor, Picked("joints.pmx", WritePmx(TwoBoxes())));
    Load(pb::MMD_Actor, "joints");
    RunUntil([&] { return Props() == 1; }, "the boxes to be added");
    TakeErrors();
    const int prop = SceneObject::FindAll<ArchiveProp>().at(0)->index;

    // Three loads, of which one may succeed: a prop takes neither a clip nor keys. The clips are
    // then read from the saved scene and the prop's keys through the host's node list, so both
    // ways of going astray are covered.
    LoadMotion("walk", pb::ImportedActorAnimExt::Clip, mannequin.index);
    LoadMotion("walk", pb::ImportedActorAnimExt::Clip, prop);
    LoadMotion("walk", pb::ImportedActorAnimExt::Curve, prop);
    AwaitOperations();
    const pb::KuvoScene scene = SavedScene();
    std::vector<std::pair<int, std::string>> clips;
    // Tracks are grouped under the index of the object that owns them. The index is kept beside
    // the clip's name, so a clip that landed on the prop would appear as a second pair.
    for (const auto& owner : scene.timelineasset().scenetracks()) {
        for (const auto& track : owner.value().tracks()) {
            if (track.value().type() != pb::AnimationTrack) continue;
            for (const auto& clip : track.value().clips()) clips.emplace_back(owner.key(), clip.value().clipname());
        }
    }
    EXPECT_THAT(clips, testing::ElementsAre(std::pair(mannequin.index, std::string("walk.bytes"))));
    const std::optional<pb::ArchiveNode> boxes = Node(pb::Prop, prop);
    ASSERT_TRUE(boxes);
    EXPECT_EQ(boxes->anim().node_data_size(), 0);
}

TEST_F(ImportCommands, AMotionMovesTheFaceAsKeysAndAsAClipAlsoWhenItMovesNothingElse) {
    // Faces are often keyed in a file of their own, beside the dance.
    Import(pb::MMD_Anim, Picked("walk.vmd", WriteMotion(Walk())));
    // Takes the walk's faces and leaves out its bones, so this import has to accept a motion
    // without a single body key.
    Import(pb::MMD_Anim, Picked("lips.vmd", WriteMotion({.faces = Walk().faces})));
    // A motion made in the editor names its face curves as the editor keys them.
    pb::KuvoAnim own;
    pb::KuvoTransform& root = *own.add_node_data();
    root.set_relatepath("root");
    pb::KuvoCurve& mouthCurve = *root.add_curve();
    mouthCurve.set_channelname("set_blendshape_value");
    // The key path joins the channel and the morph's name with `&`; the part after it is what has
    // to match a morph of the figure.
    mouthCurve.set_keypath("set_blendshape_value&あ");
    // Built to give the same face as the converted walk: times in seconds at 24 frames a second
    // and weights from 0 to 100, so 50 at frame 38 equals the file's 0.5 at frame 48.
    for (const auto& [frame, value] : {std::pair{0, 0.0f}, {38, 50.0f}}) {
        pb::KuvoKeyframe& key = *mouthCurve.add_framelist();
        key.set_time(static_cast<float>(frame) / 24);
        key.set_value(value);
    }
    Import(pb::Kuvo_Anim, Picked("mine.bytes", own.SerializeAsString()));
    PmxModel talking = HumanoidPmx();
    // Moving one vertex by one unit is enough to give the figure a morph of this name. The test
    // reads the morph's weight, so its shape does not matter.
    talking.morphs = {{.name = "あ", .vertexOffsets = {{0, {0, 1, 0}}}}};
    Import(pb::MMD_Actor, Picked("talking.pmx", WritePmx(talking)));
    struct Figure {
        std::string what;
        const ArchiveActor* actor;
    };
    std::vector<Figure> figures;
    for (const auto& [motion, kind] :
         {std::pair{std::string("walk"), pb::MMD_Anim}, {"lips", pb::MMD_Anim}, {"mine", pb::Kuvo_Anim}}) {
        // Three motions in two forms make six figures. With a figure for each pair, no load can
        // hide behind a face that another load moved.
        for (const auto type : {pb::ImportedActorAnimExt::Curve, pb::ImportedActorAnimExt::Clip}) {
            Load(pb::MMD_Actor, "talking");
            // Counts on a scene without actors at the start: when two figures are noted, the third
            // has arrived once the count reads 3.
            RunUntil([&] { return Actors() == std::ssize(figures) + 1; }, "the figure to be added");
            figures.push_back(
                {motion + (type == pb::ImportedActorAnimExt::Curve ? " as keys" : " as a clip"), &Newest()});
            LoadMotion(motion, type, figures.back().actor->index, kind);
        }
    }
    AwaitOperations();
    const auto mouth = [](const ArchiveActor& figure) {
        return figure.GetObject().GetComponentInChildren<SkinnedMeshRenderer>()->BlendShapeWeight(0);
    };
    // The mouth is half open at the motion's frame 48, the timeline's 38.
    for (const auto& [frame, open] : {std::pair{0, 0.0f}, {19, 25.0f}, {38, 50.0f}}) {
        // Frame 19 is halfway between the keys at 0 and 38, so 25 is due there. It tells a face
        // that blends from one that jumps from key to key.
        AnimCom::Seek(static_cast<float>(frame));
        RunFrames(2);
        for (const Figure& figure : figures)
            EXPECT_NEAR(mouth(*figure.actor), open, 1) << figure.what << ", at frame " << frame;
    }
}

// A motion file holds 15 bytes of a face's name, so a longer one arrives cut short; loaded onto a figure, it moves the
// faces that it begins, as it does when the figure plays the file itself.
TEST_F(ImportCommands, AFaceWhoseNameTheMotionFileCutShortMovesAsKeysAndAsAClip) {
    // `mouth_smile_open` has 16 characters and loses the last one in the file. The remaining
    // `mouth_smile_ope` begins both smile morphs of the figure, so both are due at 50. `あ` fits
    // whole and ends at 100, a different weight, so a mix-up between the faces would show.
    Import(pb::MMD_Anim, Picked("smile.vmd", WriteMotion({.bones = {{"左腕", 0, {}, {}}, {"左腕", 48, {}, {}}},
                                                          .faces = {{"mouth_smile_open", 0, 0},
                                                                    {"mouth_smile_open", 48, 0.5f},
                                                                    {"あ", 0, 0},
                                                                    {"あ", 48, 1}}})));
    PmxModel smiling = HumanoidPmx();
    for (const std::string shape : {"mouth_smile_open", "mouth_smile_open_wide", "あ"})
        smiling.morphs.push_back({.name = shape, .vertexOffsets = {{0, {0, 1, 0}}}});
    Import(pb::MMD_Actor, Picked("smiling.pmx", WritePmx(smiling)));
    std::vector<const ArchiveActor*> figures;
    for (const auto type : {pb::ImportedActorAnimExt::Curve, pb::ImportedActorAnimExt::Clip}) {
        Load(pb::MMD_Actor, "smiling");
        RunUntil([&] { return Actors() == std::ssize(figures) + 1; }, "the figure to be added");
        figures.push_back(&Newest());
        LoadMotion("smile", type, figures.back()->index);
    }
    AwaitOperations();
    // The faces are half way at the motion's frame 48, the timeline's 38.
    AnimCom::Seek(38);
    RunFrames(2);
    for (const ArchiveActor* figure : figures) {
        const SkinnedMeshRenderer& face = *figure->GetObject().GetComponentInChildren<SkinnedMeshRenderer>();
        // Finds a morph by its name and not by its place in the mesh. The lookup is used without a
        // check, so `shape` has to be one of the three names given to the model above.
        const auto weight = [&](std::string_view shape) {
            return face.BlendShapeWeight(*face.mesh->FindBlendShape(shape));
        };
        // The figures were added in the order of the types, keys first, so the front one is the
        // figure with keys.
        const std::string what = figure == figures.front() ? "as keys" : "as a clip";
        EXPECT_NEAR(weight("mouth_smile_open"), 50, 1) << what;
        EXPECT_NEAR(weight("mouth_smile_open_wide"), 50, 1) << what << ": the cut name begins this one too";
        EXPECT_NEAR(weight("あ"), 100, 1) << what;
    }
}

/// A dancer's first steps, made facing the viewer: one metre of the file's units towards the viewer by frame 24.
Motion StepTowardsTheViewer() {
    // The viewer is on the -z side of the file, and 12.5 units at 0.08 metres each make the one
    // metre. Frame 24 at 30 a second is 0.8 seconds, or timeline frame 19.2, so a look at timeline
    // frame 23 finds the step finished.
    return {.bones = {
                {"センター", 0, {0, 0, 0}}, {"センター", 24, {0, 0, -12.5f}}, {"左腕", 24, {}, Quat::Euler(0, 0, 40)}}};
}

/// The same steps from a motion site: its skeleton faces +z, and the hips walk one metre that way in one second.
std::string StepTowardsTheViewerFbx() {
    // The skeleton takes its bone names from the mapper table, the first candidate for each human
    // bone, so the names are ones that matching by this table recognises.
    const HumanoidMapper table = HumanoidMapper::Load("Mappers/Avatar/MixamoAndBipedByNameHumanoidAvatarMapper");
    const auto humanoid = platform::test::FbxHumanoid(
        [&](const std::string& bone) { return table.Candidates(*FindHumanBone(bone)).front(); });
    // Both curves belong to the hips and run from 0 to 1 second: axis 1 holds the height at 1, and
    // axis 2 goes from 0 to 1, which is the step along +z.
    return platform::test::FbxMotion(humanoid, {{0, 'T', 1, {{0, 1}, {1, 1}}}, {0, 'T', 2, {{0, 0}, {1, 1}}}});
}

TEST_F(ImportCommands, AnImportedMotionFacesTheCameraOnEveryFigureAsKeysAndAsAClip) {
    Import(pb::MMD_Anim, Picked("steps.vmd", WriteMotion(StepTowardsTheViewer())));
    Import(pb::Mixamo_Anim, Picked("fbxsteps.fbx", StepTowardsTheViewerFbx()));
    Import(pb::MMD_Actor, Picked("figure.pmx", WritePmx(HumanoidPmx())));
    Import(pb::Vriod_Actor, Picked("avatar.vrm", AsBytes(platform::test::VrmHumanoid())));
    const std::pair<pb::ImportAssetType, std::string> kMotions[] = {{pb::MMD_Anim, "steps"},
                                                                    {pb::Mixamo_Anim, "fbxsteps"}};
    const std::pair<pb::ImportAssetType, std::string> kFigures[] = {
        {pb::Kuvo_Actor, kMannequin}, {pb::MMD_Actor, "figure"}, {pb::Vriod_Actor, "avatar"}};
    // The camera's place is read once. The direction to it is worked out again from each dancer's
    // hips at every check, since the dancers move between the first and the last frame.
    const Vec3 camera = World::Com<LayerCom>()->cameraMain()->GetTransform().Position();

    // Every figure of the table takes every motion in both forms, side by side in one scene.
    struct Dancer {
        std::string what;
        const ArchiveActor* actor;
        Vec3 start;
    };
    std::vector<Dancer> dancers;
    for (const auto& [motionType, motion] : kMotions) {
        for (const auto& [kind, figure] : kFigures) {
            for (const auto type : {pb::ImportedActorAnimExt::Curve, pb::ImportedActorAnimExt::Clip}) {
                const int before = Actors();
                // The mannequin was not imported here, so it is added by the fixture's own helper;
                // the other two figures are loaded from the store under the names that their
                // imports gave them.
                if (kind == pb::Kuvo_Actor) {
                    AddActor(figure);
                } else {
                    Load(kind, figure);
                }
                RunUntil([&] { return Actors() == before + 1; }, "the figure to be added");
                const ArchiveActor& actor = Newest();
                LoadMotion(motion, type, actor.index, motionType);
                dancers.push_back({fmt::format("{} on {} as {}", motion, figure,
                                               type == pb::ImportedActorAnimExt::Curve ? "keys" : "a clip"),
                                   &actor});
            }
        }
    }
    const auto facing = [](const ArchiveActor& actor) { return Facing(actor); };
    const auto towardsCamera = [&](const ArchiveActor& actor) { return Towards(camera, actor); };
    AwaitOperations();

    AnimCom::Seek(0);
    RunFrames(2);
    for (Dancer& dancer : dancers) {
        SCOPED_TRACE(dancer.what);
        // A dot product above 0.8 allows about 37 degrees between the figure's front and the
        // camera. A figure that shows the camera her back gives about -1.
        EXPECT_GT(Dot(facing(*dancer.actor), towardsCamera(*dancer.actor)), 0.8f) << "on the first frame";
        // Noted after the seek to 0, because the motion's first frame decides where the hips
        // start.
        dancer.start = Bone(*dancer.actor, HumanBone::Hips).Position();
    }
    // The MMD step is over by timeline frame 19.2 and the FBX step, one second long, ends at 24,
    // so at frame 23 both have covered all or nearly all of their way.
    AnimCom::Seek(23);
    RunFrames(2);
    for (const Dancer& dancer : dancers) {
        SCOPED_TRACE(dancer.what);
        const ArchiveActor& actor = *dancer.actor;
        EXPECT_GT(Dot(facing(actor), towardsCamera(actor)), 0.8f) << "on the last frame";
        // The way that the hips went is projected on the direction to the camera. A step backwards
        // gives a negative number and a step aside about 0, so neither passes.
        EXPECT_GT(Dot(Bone(actor, HumanBone::Hips).Position() - dancer.start, towardsCamera(actor)), 0.2f)
            << "the figure steps towards the camera";
    }
}

// A figure turned past a quarter turn, to face another one or the set, dances the way she faces, where she stands.
TEST_F(ImportCommands, AnImportedMotionPlaysTheWayTheFigureWasTurnedAsKeysAndAsAClip) {
    Import(pb::MMD_Anim, Picked("steps.vmd", WriteMotion(StepTowardsTheViewer())));
    Import(pb::Mixamo_Anim, Picked("fbxsteps.fbx", StepTowardsTheViewerFbx()));
    // Turned 120 degrees about the vertical, her front (+z at rest) points along (sin 120, 0, cos 120).
    const Vec3 turned = Normalize(Vec3{std::sin(ToRadians(120.0f)), 0, std::cos(ToRadians(120.0f))});
    struct Dancer {
        std::string what;
        const ArchiveActor* actor;
        Vec3 place, start;
    };
    std::vector<Dancer> dancers;
    // The four dancers stand at x = -3, -1, 1 and 3. One who was sent back to the origin would
    // miss her place by at least a metre, far more than the 0.3 allowed.
    float x = -3;
    for (const auto& [kind, motion] : {std::pair(pb::MMD_Anim, "steps"), std::pair(pb::Mixamo_Anim, "fbxsteps")}) {
        for (const auto type : {pb::ImportedActorAnimExt::Curve, pb::ImportedActorAnimExt::Clip}) {
            const ArchiveActor& actor = AddActor();
            // She is moved and turned by the host's edit command before the motion is loaded, so
            // the load meets a figure that no longer stands at the origin or faces +z.
            for (const auto& [axis, value] : {std::pair("MoveX", x), std::pair("RotateY", 120.0f)}) {
                Send(Msg<pb::EditChannelBoxNode>(
                    fmt::format(R"({{"operType": "SetCurValue", "optIndex": {}, "cAxis": "{}", "optValue": {}}})",
                                actor.index, axis, value)
                        .c_str()));
            }
            LoadMotion(motion, type, actor.index, kind);
            dancers.push_back(
                {fmt::format("{} as {}", motion, type == pb::ImportedActorAnimExt::Curve ? "keys" : "a clip"),
                 &actor,
                 {x, 0, 0}});
            x += 2;
        }
    }
    AwaitOperations();

    AnimCom::Seek(0);
    RunFrames(2);
    for (Dancer& dancer : dancers) {
        SCOPED_TRACE(dancer.what);
        EXPECT_GT(Dot(Facing(*dancer.actor), turned), 0.95f) << "on the first frame";
        dancer.start = Bone(*dancer.actor, HumanBone::Hips).Position();
        EXPECT_NEAR(dancer.start.x, dancer.place.x, 0.3f) << "where she was put";
    }
    AnimCom::Seek(23);
    RunFrames(2);
    for (const Dancer& dancer : dancers) {
        SCOPED_TRACE(dancer.what);
        EXPECT_GT(Dot(Facing(*dancer.actor), turned), 0.95f) << "on the last frame";
        // Measured from her own first frame and projected on the turned front: hips that went
        // along +z, as the untouched motion does, would give a negative step here.
        const Vec3 step = Bone(*dancer.actor, HumanBone::Hips).Position() - dancer.start;
        EXPECT_GT(Dot(step, turned), 0.2f) << "she steps the way she faces";
    }
}

TEST_F(ImportCommands, ACameraMotionFramesTheFrontOfTheDanceItWasMadeFor) {
    // Made for the steps: 45 units in front of the dancer, looking at her chest, then swinging 40 degrees round her.
    const Motion camera{.cameras = {{.frame = 0, .distance = -45, .position = {0, 10, 0}},
                                    {.frame = 24, .distance = -45, .position = {0, 10, 0}, .radians = {0, 0.7f, 0}}}};
    // At 0.08 metres a unit, the camera stands 3.6 metres from a point 0.8 metres above the
    // ground, and 0.7 radians are about 40 degrees.
    Import(pb::MMD_Anim, Picked("steps.vmd", WriteMotion(StepTowardsTheViewer())));
    Import(pb::MMD_CamAnim, Picked("front.vmd", WriteMotion(camera)));
    const ArchiveActor& dancer = AddActor();
    // Dance and camera are converted apart from each other, so both have to be brought into the
    // engine's axes in the same way. A turn given to one of them alone would leave the camera
    // filming her back.
    LoadMotion("steps", pb::ImportedActorAnimExt::Curve, dancer.index);
    Load(pb::MMD_CamAnim, "front");
    AwaitOperations();
    const std::vector<Ref<ArchiveCamera>> cameras = SceneObject::FindAll<ArchiveCamera>();
    // The greatest index picks the camera that was loaded last, apart from those that the scene
    // already had.
    const Transform& filming =
        std::ranges::max(cameras, {}, [](const Ref<ArchiveCamera>& each) { return each->index; })->GetTransform();

    for (const int frame : {0, 24}) {
        SCOPED_TRACE(frame);
        AnimCom::Seek(frame);
        RunFrames(2);
        const Vec3 chest = Bone(dancer, HumanBone::Chest).Position();
        // The swing of 40 degrees alone lowers the dot product to about 0.77. The limit of 0.5
        // stands for 60 degrees, so it leaves room for the turn of her hips but not for a camera
        // at her side.
        EXPECT_GT(Dot(Facing(dancer), Towards(filming.Position(), dancer)), 0.5f) << "the camera is in front of her";
        EXPECT_GT(Dot(filming.Rotation() * kForward, Normalize(chest - filming.Position())), 0.95f)
            << "and looks at her";
    }
}

/// The keys that loading a stored motion onto the actor within the call gives, as the host then reads them.
pb::KuvoAnim KeysLoadedWithinTheCall(const std::string& name, const ArchiveActor& actor) {
    // Calls the service directly, so the load is finished when the call returns, without a frame
    // in between; loads that are spread over frames are measured against this result. The call
    // replaces the actor's keys, so whatever she held before has to be saved first. An actor that
    // has nothing to save gives an empty message.
    pb::ImportedActorAnimExt target;
    target.set_type(pb::ImportedActorAnimExt::Curve);
    target.set_index(actor.index);
    Any ext;
    ext.PackFrom(target);
    EXPECT_TRUE(World::Com<ModelImportCom>()->LoadImportedAssetByName(pb::MMD_Anim, name, ext));
    return actor.GetComponent<AnimCom>()->SaveAnim().value_or(pb::KuvoAnim{});
}

/// Empties every layer of the actor's keys.
void ForgetKeys(const ArchiveActor& actor) {
    // Removes what a comparison load left behind. A later load that did nothing would otherwise
    // pass by showing the old keys.
    for (auto& [index, layer] : actor.GetComponent<AnimCom>()->animationLayers) layer.node_dict.clear();
}

TEST_F(ImportCommands, AMotionImportedAndLoadedOverFramesGivesTheFileAndKeysOfTheCallThatWaits) {
    const ArchiveActor& mannequin = AddActor();
    ModelImportCom& service = *World::Com<ModelImportCom>();
    const fs::path file = Picked("walk.vmd", WriteMotion(Walk()));
    const fs::path stored = Store("MmdAnim") / "walk" / "walk.bytes";
    // The reference is made first, in one call: the stored file and, from it, the keys on the
    // actor.
    service.ImportAsset(pb::MMD_Anim, file.string());
    const Bytes convertedWithinTheCall = ReadFile(stored);
    const pb::KuvoAnim keysWithinTheCall = KeysLoadedWithinTheCall("walk", mannequin);
    ASSERT_GT(keysWithinTheCall.node_data_size(), 50);
    ForgetKeys(mannequin);
    // The stored file goes as well as the keys, so a file that is found later has to come from the
    // queued import.
    fs::remove_all(Store("MmdAnim"));

    // Both sent in one frame: the load waits for the import before it.
    pb::ImportAssetOperation import;
    import.set_opertype(pb::ImportAssetOperation::Import);
    import.set_opertarget(pb::MMD_Anim);
    import.set_path(file.string());
    // `Queue` leaves the command waiting, and the load is sent right after it, so that a single
    // frame takes both. The load then names an item that is not in the store yet.
    Queue(import);
    LoadMotion("walk", pb::ImportedActorAnimExt::Curve, mannequin.index);
    EXPECT_FALSE(fs::exists(stored)) << "the frame that took the commands does not wait for the conversion";
    EXPECT_TRUE(service.IsOperating());
    AwaitOperations();
    EXPECT_EQ(ReadFile(stored), convertedWithinTheCall);
    const std::optional<pb::KuvoAnim> keys = mannequin.GetComponent<AnimCom>()->SaveAnim();
    ASSERT_TRUE(keys);
    EXPECT_TRUE(MessagesEqual(*keys, keysWithinTheCall));
}

TEST_F(ImportCommands, OnASteppedClockAMotionIsImportedKeptAndLoadedInFiveFramesHoweverLongItTakes) {
    const ArchiveActor& mannequin = AddActor();
    // Long enough that neither reading it on a worker nor copying it fits in a frame that does not wait.
    Motion wave;
    // Gives 241 keys over 80 seconds, with the arm turning by 0, 10, 20, 30, 40 and 50 degrees and
    // then starting over at 0.
    for (int frame = 0; frame <= 2400; frame += 10) {
        wave.bones.push_back({"左腕", frame, {}, Quat::Euler(0, 0, static_cast<float>(frame % 60))});
    }
    const fs::path file = Picked("walk.vmd", WriteMotion(wave));
    const fs::path stored = Store("MmdAnim") / "walk" / "walk.bytes";
    World::Com<ModelImportCom>()->ImportAsset(pb::MMD_Anim, file.string());
    const Bytes converted = ReadFile(stored);
    const pb::KuvoAnim keys = KeysLoadedWithinTheCall("walk", mannequin);
    ForgetKeys(mannequin);
    fs::remove_all(Store("MmdAnim"));

    // As a script plays it: the three in one frame, and then only frames, with no wait for a condition.
    Clock::SetStepped(true);
    Queue(Msg<pb::ImportAssetOperation>(
        fmt::format(R"({{"operType": "Import", "operTarget": "MMD_Anim", "Path": "{}"}})", file.string())));
    // The copy and the load both name `walk`, which does not exist when they are queued. They can
    // succeed only because operations run in the order in which they were sent.
    Queue(Msg<pb::ImportAssetOperation>(R"({"operType": "CreateDiy", "operTarget": "MMD_Anim", "Path": "walk",
        "ext": {"@type": "type.googleapis.com/kuvo3.ImportSaveDiyExt", "saveName": "mine"}})"));
    LoadMotion("walk", pb::ImportedActorAnimExt::Curve, mannequin.index);
    // The frame that takes them reads the file on a worker; the next converts it whole and writes it on a worker;
    // the third stores it, copies it and reads it; the fourth and fifth decode and key it.
    RunFrames(4);
    // The frame of the load command and these four make the five. The operations have to be over
    // by now without a wait for a condition, so that a script meets the result on the same frame
    // however fast the workers are.
    EXPECT_FALSE(World::Com<ModelImportCom>()->IsOperating());
    EXPECT_EQ(ReadFile(stored), converted);
    EXPECT_EQ(ReadFile(dataFolder / "self/ActorAnim/mine.bytes"), converted);
    // The conversion goes through a staging folder beside the stores; nothing of the item may
    // remain there once it has been stored.
    EXPECT_FALSE(fs::exists(dataFolder / "import/.staging/MmdAnim/walk"));
    const std::optional<pb::KuvoAnim> loaded = mannequin.GetComponent<AnimCom>()->SaveAnim();
    ASSERT_TRUE(loaded);
    EXPECT_TRUE(MessagesEqual(*loaded, keys));
    EXPECT_THAT(ReceivedMethods(), testing::Not(testing::Contains("LoadAssetError")));
}

/// The newest clip of the actor's animation track; null when there is none or it was deleted.
const KuvoAnimationBehaviour* NewestClip(const ArchiveActor& actor) {
    // The track may be missing altogether, and its last entry may be null or of another class. The
    // cast turns the latter two into null as well, so a caller tests one pointer for all of these
    // cases.
    const TimeLineTrackNode* track = World::Com<TimeLineCom>()->GetTrack(actor.index, pb::AnimationTrack);
    return track ? dynamic_cast<const KuvoAnimationBehaviour*>(track->GetTrack().inputs.back().get()) : nullptr;
}

/// What a clip of a motion is, as far as anything outside it can tell.
struct ClipContent {
    // The members hold copies and no reference to the clip, so the content can still be compared
    // after the clip has been deleted.
    pb::KuvoTimeLineClip saved;  ///< With the keys that it plays.
    pb::KuvoAnim motion;
    std::array<float, 4> span;  ///< Begin, end, duration and the motion's own length.
    int endFrame = 0;           ///< Where the timeline ends with the clip on it.

    // The end frame is read from the shared timeline model at the moment of construction and not
    // from the clip. Build this while the timeline still stands as the clip left it, before it is
    // emptied again.
    explicit ClipContent(const KuvoAnimationBehaviour& clip)
        : saved(clip.GetData().value_or(pb::KuvoTimeLineClip{})),
          motion(clip.anim),
          span{clip.begin, clip.end, clip.duration, clip.originDuration},
          endFrame(AnimModel::Instance().animEndFrame) {}
};

void ExpectSameClip(const ClipContent& actual, const ClipContent& expected) {
    EXPECT_TRUE(MessagesEqual(actual.saved, expected.saved));
    EXPECT_TRUE(MessagesEqual(actual.motion, expected.motion));
    EXPECT_EQ(actual.span, expected.span);
    EXPECT_EQ(actual.endFrame, expected.endFrame);
}

TEST_F(ImportCommands, OnASteppedClockAMotionLoadedAsAClipIsDecodedOnWorkersAndArrivesAsTheClipMadeWithinTheCall) {
    const ArchiveActor& mannequin = AddActor();
    Motion wave;
    for (int frame = 0; frame <= 2400; frame += 10) {
        wave.bones.push_back({"左腕", frame, {}, Quat::Euler(0, 0, static_cast<float>(frame % 60))});
        // The mouth goes through 0, 0.25, 0.5 and 0.75 in turn, so the clip has face curves to
        // decode beside those of the bones.
        wave.faces.push_back({"あ", frame, static_cast<float>(frame % 40) / 40});
    }
    ModelImportCom& service = *World::Com<ModelImportCom>();
    service.ImportAsset(pb::MMD_Anim, Picked("wave.vmd", WriteMotion(wave)).string());
    AnimModel& timeline = AnimModel::Instance();
    // Both runs have to start from the same timeline. Otherwise the end frame that the first clip
    // left would already be there when the second arrives, and comparing `endFrame` would prove
    // nothing.
    const auto emptyTimeline = [&] { timeline.animEndFrame = timeline.animStopFrame = 0; };

    // Made within the call, as the clip decodes what it holds itself.
    emptyTimeline();
    pb::ImportedActorAnimExt target;
    target.set_type(pb::ImportedActorAnimExt::Clip);
    target.set_index(mannequin.index);
    Any asAClip;
    asAClip.PackFrom(target);
    ASSERT_TRUE(service.LoadImportedAssetByName(pb::MMD_Anim, "wave", asAClip));
    ASSERT_TRUE(NewestClip(mannequin));
    ASSERT_GT(NewestClip(mannequin)->node_dict.size(), 50u);
    const ClipContent withinTheCall(*NewestClip(mannequin));
    // The first clip is deleted so that a clip found later has to come from the second load; its
    // content lives on in `withinTheCall`.
    pb::TimelineClipOperation remove;
    remove.set_opertype(pb::TimelineClipOperation::Delete);
    remove.set_objindex(mannequin.index);
    remove.set_tracktype(pb::AnimationTrack);
    remove.set_clipindex(1);
    World::Com<TimeLineCom>()->OnTimelineClipOperation(remove);
    ASSERT_FALSE(NewestClip(mannequin));

    // As a script plays it: the load, and then only frames. The frame that takes it reads the file on a worker; the
    // next hands the keys to workers to decode, and does not decode them itself; the third makes the clip of them.
    Clock::SetStepped(true);
    emptyTimeline();
    LoadMotion("wave", pb::ImportedActorAnimExt::Clip, mannequin.index);
    // The load command took the first frame. This is the second, which must still show no clip,
    // and the next is the third, in which the clip has to be there.
    RunFrames(1);
    EXPECT_FALSE(NewestClip(mannequin)) << "the frame that has the motion read does not decode it";
    RunFrames(1);
    EXPECT_FALSE(service.IsOperating());
    ASSERT_TRUE(NewestClip(mannequin));
    ExpectSameClip(ClipContent(*NewestClip(mannequin)), withinTheCall);
    EXPECT_THAT(ReceivedMethods(), testing::Not(testing::Contains("LoadAssetError")));
}

/// The `LoadAssetError`s among what the engine has sent, as (name, file).
std::vector<std::pair<std::string, std::string>> LoadErrors(const std::vector<pb::Command>& received) {
    std::vector<std::pair<std::string, std::string>> errors;
    // Reads the messages without taking them out, so a test can still await others among them.
    // Order and number are kept: a failure that was answered twice gives two entries.
    for (const pb::Command& command : received) {
        if (command.main() != pb::Command::LoadAssetError) continue;
        const auto error = Unpack<pb::LoadAssetError>(command.details());
        errors.emplace_back(error.assetid(), error.assetpath());
    }
    return errors;
}

TEST_F(ImportCommands, AnOperationThatFailsIsAnsweredWithLoadAssetErrorNamingItsFile) {
    const ArchiveActor& mannequin = AddActor();
    Import(pb::MMD_Anim, Picked("walk.vmd", WriteMotion(Walk())));
    AwaitOperations();
    // One target names the mannequin, the other an index 100 past hers, which no actor in this
    // scene has. The first keeps the failure of the absent motion from being blamed on a missing
    // target.
    pb::ImportedActorAnimExt onTheMannequin, onNobody;
    onTheMannequin.set_index(mannequin.index);
    onNobody.set_index(mannequin.index + 100);
    pb::ImportSaveDiyExt mine;
    mine.set_savename("mine");
    const fs::path motions = Store("MmdAnim");
    // A number for which the enum has no name. A protobuf message can carry it all the same, so
    // the engine has to answer it like any other failure.
    const auto kUnknownKind = static_cast<pb::ImportAssetType>(99);
    // A camera motion whose second key is cut off.
    Bytes dolly = WriteMotion({.cameras = {{.frame = 0, .position = {0, 10, 0}}, {.frame = 30}}});
    dolly.resize(dolly.size() - 30);
    // A stored figure's motion, where a camera's is looked for.
    WriteFile(WithFolderCreated(Store("MmdCamAnim") / "walk" / "walk.bytes"),
              ReadFile(motions / "walk" / "walk.bytes"));
    // `name` and `file` are what the answer has to carry, and `why` is a part of the reason sent
    // along with it. For known kinds, a failed import gives the full path of the picked file,
    // while a failed load or copy gives the item's place in the store. A null `ext` means that the
    // command goes out without an extension.
    const struct {
        pb::ImportAssetOperation::OperType type;
        pb::ImportAssetType kind;
        std::string path;
        const google::protobuf::Message* ext;
        std::string name, file, why;
    } kFailures[] = {
        // A kind that the engine does not know has no store, so the answer names what the host sent; the operations
        // after it still run.
        {pb::ImportAssetOperation::Import, kUnknownKind, Picked("odd.wav", "RIFF").string(), nullptr, "odd",
         (picked / "odd.wav").string(), "items of kind 99 cannot be imported"},
        {pb::ImportAssetOperation::Load, kUnknownKind, "odd", nullptr, "odd", "odd", "99 is not an ImportAssetType"},
        {pb::ImportAssetOperation::Delete, kUnknownKind, "odd", nullptr, "odd", "odd", "99 is not an ImportAssetType"},
        {pb::ImportAssetOperation::Import, pb::MMD_Anim, (picked / "gone.vmd").string(), nullptr, "gone",
         (picked / "gone.vmd").string(), "there is no file"},
        {pb::ImportAssetOperation::Import, pb::FBX_Prop, Picked("photo.png", "not a model").string(), nullptr, "photo",
         (picked / "photo.png").string(), "选择了错误的文件类型"},
        {pb::ImportAssetOperation::Import, pb::MMD_Anim,
         Picked("nobody.vmd", WriteMotion({.bones = {{"x", 10}}})).string(), nullptr, "nobody",
         (picked / "nobody.vmd").string(), "has no keys of the standard bones"},
        {pb::ImportAssetOperation::Import, pb::MMD_CamAnim, Picked("dolly.vmd", dolly).string(), nullptr, "dolly",
         (picked / "dolly.vmd").string(), "dolly.vmd could not be converted: The motion ends inside its camera keys"},
        {pb::ImportAssetOperation::Import, pb::GLTF_Prop, Picked("alone.gltf", "{}").string(), nullptr, "alone",
         (picked / "alone.gltf").string(), "请压缩为zip再导入"},
        {pb::ImportAssetOperation::Load, pb::MMD_Anim, "absent", &onTheMannequin, "absent",
         (motions / "absent").string(), "There is no imported motion absent"},
        {pb::ImportAssetOperation::Load, pb::MMD_Anim, "walk", nullptr, "walk", (motions / "walk").string(),
         "needs an ImportedActorAnimExt"},
        {pb::ImportAssetOperation::Load, pb::MMD_Anim, "walk", &onNobody, "walk", (motions / "walk").string(),
         fmt::format("There is no actor {} to load walk onto", mannequin.index + 100)},
        {pb::ImportAssetOperation::Load, pb::MMD_CamAnim, "walk", nullptr, "walk",
         (Store("MmdCamAnim") / "walk").string(), "is no motion of a camera"},
        {pb::ImportAssetOperation::CreateDiy, pb::MMD_Anim, "absent", &mine, "absent", (motions / "absent").string(),
         "There is no imported motion"},
        {pb::ImportAssetOperation::CreateDiy, pb::MMD_Anim, "walk", nullptr, "walk", (motions / "walk").string(),
         "needs an ImportSaveDiyExt"},
    };
    for (const auto& failure : kFailures) {
        SCOPED_TRACE(failure.path);
        Operate(failure.type, failure.kind, failure.path, failure.ext);
        AwaitOperations();
        // Asks for this one entry and no other, so a failure that is answered twice, or an answer
        // left over from the round before, is caught too.
        EXPECT_THAT(LoadErrors(received), testing::ElementsAre(std::pair(failure.name, failure.file)));
        // The reason comes first, and names the cause.
        ASSERT_THAT(ReceivedMethods(), testing::Contains("CatchedError"));
        EXPECT_THAT(Await<pb::CatchedError>().errmsg(), testing::HasSubstr(failure.why));
        TakeErrors();
    }

    // What succeeds is not answered so.
    Operate(pb::ImportAssetOperation::CreateDiy, pb::MMD_Anim, "walk", &mine);
    // `walk` was refused above when its target or its new name was wrong or missing. With both
    // given it works, which shows that the failures have left the stored motion and the service
    // usable.
    LoadMotion("walk", pb::ImportedActorAnimExt::Curve, mannequin.index);
    AwaitOperations();
    EXPECT_THAT(LoadErrors(received), testing::IsEmpty());
}

TEST_F(ImportCommands, AFigureCutShortIsAnsweredWithLoadAssetErrorAtItsImportAndIsNotStored) {
    const Bytes whole = WritePmx(HumanoidPmx());
    // Half of the file still begins with a proper header, so the fault comes to light when the
    // data run out, deeper in the reading than with plain junk.
    const fs::path file = Picked("cut.pmx", ByteView(whole).first(whole.size() / 2));
    Import(pb::MMD_Actor, file);
    AwaitOperations();
    EXPECT_THAT(LoadErrors(received), testing::ElementsAre(std::pair(std::string("cut"), file.string())));
    EXPECT_FALSE(fs::exists(Store("MmdActor") / "cut"));
    TakeErrors();

    // The whole file is stored, and its import is not answered. It is read once, however large it is.
    received.clear();
    // Empties the log after the cut file's import, so that the count below covers the whole file
    // alone.
    log.TakeLines();
    Import(pb::MMD_Actor, Picked("whole.pmx", whole));
    AwaitOperations();
    EXPECT_THAT(LoadErrors(received), testing::IsEmpty());
    EXPECT_TRUE(fs::is_regular_file(Store("MmdActor") / "whole" / "whole.pmx"));
    // A reading of the model logs one line that begins so. One line therefore means one reading:
    // checking the file at its import must not cost a second parse.
    EXPECT_EQ(std::ranges::count_if(log.TakeLines(),
                                    [](const std::string& line) { return line.starts_with("VEXAMMD开始路径"); }),
              1);
}

TEST_F(ImportCommands, MotionsLoadedInARowArriveInTheOrderSentAndTheLastOneStays) {
    const ArchiveActor& mannequin = AddActor();
    const Motion lift = {.bones = {{"右腕", 0, {}, {}}, {"右腕", 24, {}, Quat::Euler(0, 0, -40)}}};
    for (const auto& [name, motion] : {std::pair("walk", Walk()), std::pair("lift", lift)}) {
        Import(pb::MMD_Anim, Picked(std::string(name) + ".vmd", WriteMotion(motion)));
    }
    // Sent without a wait in between, and in turn: if the third load finished after the fourth,
    // the walk's keys would be the ones left on the actor.
    for (const char* name : {"walk", "lift", "walk", "lift"}) {
        LoadMotion(name, pb::ImportedActorAnimExt::Curve, mannequin.index);
    }
    AwaitOperations();
    // Saved before the comparisons, because `KeysLoadedWithinTheCall` replaces the actor's keys.
    // The check against the walk shows that the two motions can be told apart, without which the
    // equality would mean little.
    const pb::KuvoAnim last = mannequin.GetComponent<AnimCom>()->SaveAnim().value_or(pb::KuvoAnim{});
    EXPECT_FALSE(MessagesEqual(last, KeysLoadedWithinTheCall("walk", mannequin)));
    EXPECT_TRUE(MessagesEqual(last, KeysLoadedWithinTheCall("lift", mannequin)));
}

TEST_F(ImportCommands, AMotionThatCannotBeConvertedOrReadIsLoggedAndTheNextOperationsGoOn) {
    const ArchiveActor& mannequin = AddActor();
    // Three failures of different kinds are mixed in: a motion without a bone that figures have, a
    // file that ends within its signature, and a stored item that is no motion. The last is
    // written straight into the store, since it is the load and not the import that should meet
    // it.
    Import(pb::MMD_Anim, Picked("nobody.vmd", WriteMotion({.bones = {{"no such bone", 10}}})));
    Import(pb::MMD_Anim, Picked("broken.vmd", "Vocaloid Motion Data"));
    WriteFile(WithFolderCreated(Store("MmdAnim") / "junk" / "junk.bytes"), std::string_view("junk"));
    LoadMotion("junk", pb::ImportedActorAnimExt::Curve, mannequin.index);
    Import(pb::MMD_Anim, Picked("walk.vmd", WriteMotion(Walk())));
    LoadMotion("walk", pb::ImportedActorAnimExt::Curve, mannequin.index);
    AwaitOperations();
    // One error at least for each of the three. The number is left open upwards, because one
    // failure may be logged in more than one line.
    EXPECT_THAT(TakeErrors(), testing::SizeIs(testing::Ge(3)));
    // A failed conversion must leave no folder in the store, where it would stand as an item
    // without a motion.
    EXPECT_FALSE(fs::exists(Store("MmdAnim") / "nobody"));
    EXPECT_FALSE(fs::exists(Store("MmdAnim") / "broken"));
    const std::optional<pb::ArchiveNode> node = Node(pb::Actor, mannequin.index);
    ASSERT_TRUE(node);
    EXPECT_GT(node->anim().node_data_size(), 50) << "the walk after the failures is loaded";
}

// A dance and its camera are both motion files of one extension, easily picked under each other's kind.
TEST_F(ImportCommands, AMotionPickedUnderTheWrongKindIsRefusedWithWhereItBelongs) {
    std::vector<std::string> tips;
    EventManager::AddEventListener(UIEvent::SHOW_TIPS, [&](const std::string& text) { tips.push_back(text); });
    const struct {
        pb::ImportAssetType kind;
        std::string file;
        Bytes content;
        std::string tip;
    } cases[] = {
        {pb::MMD_Anim, "camera.vmd", WriteMotion({.cameras = {{.frame = 0}, {.frame = 30}}}),
         "“camera.vmd”无法读取：这是镜头动画，没有角色骨骼或表情的关键帧。镜头动画请在 镜头 里导入"},
        {pb::MMD_CamAnim, "dance.vmd", WriteMotion(Walk()),
         "“dance.vmd”无法读取：这是角色动画，没有镜头的关键帧。角色动画请在 动画 里导入"},
        {pb::FBX_CamAnim, "shot.fbx", Bytes{0x61, 0x6e, 0x79},
         "“shot.fbx”无法读取：FBX文件里的镜头动画在这里不能转换。请导出为MMD镜头动画（.vmd），在 镜头 的 MMD 里导入"},
    };
    for (const auto& each : cases) {
        // Emptied in each round, so that the check below asks for exactly one tip, the one for
        // this file.
        tips.clear();
        Import(each.kind, Picked(each.file, each.content));
        AwaitOperations();
        EXPECT_THAT(tips, testing::ElementsAre(each.tip)) << each.file;
        // The user's tip does not replace the answer to the host: both are due for a refused file,
        // and the answer just once.
        EXPECT_EQ(std::ranges::count(ReceivedMethods(), "LoadAssetError"), 1) << "the host hears of " << each.file;
        // The item is named after the file up to its first dot, so `camera.vmd` would have been
        // stored as `camera`; that folder must not exist.
        const std::string item = each.file.substr(0, each.file.find('.'));
        EXPECT_FALSE(fs::exists(dataFolder / "import" / std::string(ImportAssetName(each.kind)) / item)) << each.file;
    }
    TakeErrors();
}

TEST_F(ImportCommands, AnotherSceneOpenedDuringAMotionLoadKeepsTheImportAndDropsTheLoad) {
    const ArchiveActor& mannequin = AddActor();
    // Kept as a number, because the actor goes when another scene is opened. `mannequin` refers to
    // that actor and must not be used after `OpenScene`.
    const int index = mannequin.index;
    Import(pb::MMD_Anim, Picked("walk.vmd", WriteMotion(Walk())));
    LoadMotion("walk", pb::ImportedActorAnimExt::Curve, index);
    // The scene changes while the import and the load are still under way. The conversion concerns
    // the store and is carried through; the load has lost the actor that it was meant for, so it
    // is given up and brings nothing into the new scene.
    OpenScene();
    AwaitOperations();
    TakeErrors();
    EXPECT_TRUE(fs::is_regular_file(Store("MmdAnim") / "walk" / "walk.bytes"));
    EXPECT_EQ(Actors(), 0);

    // The service takes the next motion as ever.
    const ArchiveActor& next = AddActor();
    LoadMotion("walk", pb::ImportedActorAnimExt::Curve, next.index);
    AwaitOperations();
    const std::optional<pb::ArchiveNode> node = Node(pb::Actor, next.index);
    ASSERT_TRUE(node);
    EXPECT_GT(node->anim().node_data_size(), 50);
}

TEST_F(ImportCommands, ACameraMotionLeavesTheViewAloneAndLoadsAsANewCamera) {
    const Ref<Camera> main = World::Com<LayerCom>()->cameraMain();
    ASSERT_TRUE(main);
    // Parent, world pose and lens are noted before the import and compared without tolerance. The
    // parent is checked as well, since the camera could be hung elsewhere while its world pose
    // stayed the same.
    const Ref<Transform> home = main->GetTransform().Parent();
    const Pose pose = main->GetTransform().WorldPose();
    const float fieldOfView = main->fieldOfView;
    const Motion dolly{.cameras = {{.frame = 0, .position = {0, 10, 0}, .fieldOfView = 35},
                                   {.frame = 10, .position = {125, 10, 0}, .fieldOfView = 60}}};
    Import(pb::MMD_CamAnim, Picked("dolly.vmd", WriteMotion(dolly)));
    RunFrames(3);
    EXPECT_EQ(main->GetTransform().Parent(), home);
    EXPECT_EQ(main->GetTransform().WorldPose(), pose);
    EXPECT_EQ(main->fieldOfView, fieldOfView);
    const auto baked = ProtocalTools::ReadMsgFromFile<pb::KuvoAnim>(dataFolder / "import/MmdCamAnim/dolly/dolly.bytes");
    ASSERT_TRUE(baked);
    ASSERT_THAT(baked->node_data(), SizeIs(1));
    const pb::KuvoTransform& path = baked->node_data(0);
    ASSERT_THAT(path.curve(), SizeIs(7));
    // Ten frames at 30 a second are eight at 24.
    for (const auto& curve : path.curve()) EXPECT_THAT(curve.framelist(), SizeIs(9)) << curve.keypath();
    // 125 units at 0.08 metres make 10 metres, and the sign changes on the way into the engine's
    // axes. The last of the nine samples is thus -10 and the fifth, halfway, is -5.
    const std::vector<float> x = Values(CurveOf(path, "localPosition.x"));
    EXPECT_NEAR(x[0], 0, 1e-5);
    EXPECT_NEAR(x[4], -5, 1e-4);
    EXPECT_NEAR(x[8], -10, 1e-4);
    // The file's 35 and 60 come out as 20 and 40 on this curve. Both ends are checked, where the
    // samples fall on the file's own keys.
    const std::vector<float> lens = Values(CurveOf(path, "LensArea"));
    EXPECT_NEAR(lens.front(), 20, 1e-4);
    EXPECT_NEAR(lens.back(), 40, 1e-4);

    OpenScene();
    const int before = Ask<pb::GetProjectInfo>().camera();
    Load(pb::MMD_CamAnim, "dolly");
    EXPECT_EQ(Ask<pb::GetProjectInfo>().camera(), before + 1);
    pb::GetArchiveNodeList request;
    request.set_ntype(pb::Camera);
    const pb::GetArchiveNodeList reply = Ask<pb::GetArchiveNodeList>(request);
    const auto& cameras = reply.nodelist();
    // The new camera is looked up by the name that the engine gave it, and the test stops here if
    // it is missing, since the lines below read through the iterator.
    const auto added = std::ranges::find(cameras, "c_2", &pb::ArchiveNode::name);
    ASSERT_NE(added, cameras.end());
    ASSERT_THAT(added->anim().node_data(), SizeIs(1));
    // As many curves and samples as in the stored file: the load passes the keys on without
    // dropping or resampling them.
    const auto& curves = added->anim().node_data(0).curve();
    ASSERT_THAT(curves, SizeIs(7));
    for (const auto& curve : curves) EXPECT_THAT(curve.framelist(), SizeIs(9)) << curve.keypath();
}

/// The same commands on a page, whose render the host captures.
class ImportPicture : public CaptureTest {
protected:
    ImportPicture() { OpenPage(540, 960); }
};

TEST_F(ImportPicture, AnImportedMmdModelShowsItsColours) {
    // With `half` at 3 the boxes are three times their default size, so that each colour covers
    // enough of the picture for the counts below.
    WriteFile(dataFolder / "joints.pmx", WritePmx(TwoBoxes(3)));
    pb::ImportAssetOperation request;
    request.set_opertype(pb::ImportAssetOperation::Import);
    request.set_opertarget(pb::MMD_Actor);
    request.set_path(dataFolder / "joints.pmx");
    Send(request);
    // The same message serves for the load. Its target stays as set, while the path now holds the
    // item's name in the store and no longer a file.
    request.set_opertype(pb::ImportAssetOperation::Load);
    request.set_path("joints");
    Send(request);
    RunUntil([&] { return Ask<pb::GetProjectInfo>().prop() == 1; }, "the boxes to be added");
    TakeErrors();

    const std::string path = dataFolder / "shot.png";
    Send(Request(pb::CapturePainting::MainRT, path));
    RunUntil([&] { return Notices() > 0; }, "the capture");
    const Image shot = ReadPng(path);
    SavePicture("imported_boxes", shot);
    // The outlines are darker than the faces, so a hue is recognised by its channels alone.
    const auto count = [&](auto isHue) { return std::ranges::count_if(shot.pixels, isHue); };
    // The two hues exclude each other: cyan needs green above 100, blue needs it below 40. Cyan
    // also asks for green and blue within 40 of each other, so a pixel that is mostly blue is not
    // taken for it.
    EXPECT_GT(count([](Color32 c) { return c.r < 40 && c.g > 100 && c.b > 100 && std::abs(c.g - c.b) < 40; }), 200)
        << "cyan";
    EXPECT_GT(count([](Color32 c) { return c.r < 40 && c.g < 40 && c.b > 100; }), 200) << "blue";
}

/// The humanoid figure with a box on every bone, so that it can be seen.
PmxModel BoxedFigure() {
    PmxModel model = HumanoidPmx();
    // The figure's own faces go, but its vertices stay in the list. The boxes are appended after
    // them, which is why the corner numbers are shifted by `first`.
    model.indexes.clear();
    const int bones = static_cast<int>(model.bones.size());
    for (int bone = 0; bone < bones; ++bone) {
        // A box is centred on its bone's place in the model and bound to that bone, so it also
        // shows where the bone has gone when the figure is posed.
        const auto [x, y, z] = model.bones[bone].position;
        const float half = 0.6f;
        const int first = static_cast<int>(model.vertices.size());
        for (int corner = 0; corner < 8; ++corner) {
            model.vertices.push_back({.position = {x + (corner & 1 ? half : -half), y + (corner & 2 ? half : -half),
                                                   z + (corner & 4 ? half : -half)},
                                      .bones = {bone, 0, 0, 0}});
        }
        for (const auto& [a, b, c, d] :
             {std::array{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}}) {
            model.indexes.insert(model.indexes.end(),
                                 {first + a, first + b, first + c, first + a, first + c, first + d});
        }
    }
    // The first material has to cover the new list, 36 indexes for each bone; its former count
    // belonged to the faces that were cleared.
    model.materials.at(0).indexCount = static_cast<int>(model.indexes.size());
    return model;
}

class ImportedFigurePicture : public ImportPicture {
protected:
    Image Capture(const std::string& name) {
        // The number of notices is read before the request. `Drawn` captures twice, and waiting
        // for just any notice would take the first capture's for the second's and read the file
        // too early.
        const int before = Notices();
        const std::string path = dataFolder / name;
        Send(Request(pb::CapturePainting::MainRT, path));
        RunUntil([&] { return Notices() > before; }, "the capture");
        return ReadPng(path);
    }

    /// Imports and loads the figure, and tells how many pixels it changed where it stands.
    long Drawn(pb::ImportAssetType type, const std::string& file, ByteView content) {
        // The page is captured before the figure arrives, so that the pixels that differ
        // afterwards can be put down to her.
        const Image empty = Capture("empty.png");
        WriteFile(dataFolder / file, content);
        pb::ImportAssetOperation request;
        request.set_opertype(pb::ImportAssetOperation::Import);
        request.set_opertarget(type);
        request.set_path(dataFolder / file);
        Send(request);
        request.set_opertype(pb::ImportAssetOperation::Load);
        request.set_path(fs::path(file).stem());
        Send(request);
        // The page starts without an actor, so a count of 1 means this figure.
        RunUntil([&] { return Ask<pb::GetProjectInfo>().actor() == 1; }, "the figure to be added");
        const Image shot = Capture("figure.png");
        SavePicture(fmt::format("imported_{}", fs::path(file).stem().string()), shot);
        EXPECT_EQ(shot.pixels.size(), empty.pixels.size());
        long changed = 0;
        // The check on the sizes lets the test go on when it fails, so the loop itself has to stay
        // within the smaller of the two pictures.
        for (size_t i = 0; i < shot.pixels.size() && i < empty.pixels.size(); ++i) {
            // A pixel counts when it differs by more than 30, which leaves out slight changes of
            // shade.
            changed += Difference(shot.pixels[i], empty.pixels[i]) > 30;
        }
        return changed;
    }
};

TEST_F(ImportedFigurePicture, AnImportedVrmAvatarIsDrawn) {
    const std::string vrm = platform::test::VrmHumanoid(true);
    // 300 pixels are a low bar: they tell a figure that is drawn from one that is not, and say
    // nothing about how she looks.
    EXPECT_GT(Drawn(pb::Vriod_Actor, "avatar.vrm", AsBytes(vrm)), 300);
}

TEST_F(ImportedFigurePicture, AnImportedMmdFigureIsDrawn) {
    EXPECT_GT(Drawn(pb::MMD_Actor, "figure.pmx", WritePmx(BoxedFigure())), 300);
}

TEST_F(ImportPicture, ConvertingACameraMotionLeavesThePictureAsItWas) {
    // The figure gives the picture something that a moved or zoomed camera would shift; without
    // her, a change of view could be harder to see.
    AddFigure();
    const auto capture = [&](const std::string& name) {
        const std::string path = dataFolder / name;
        Send(Request(pb::CapturePainting::MainRT, path));
        RunUntil([&] { return Notices() > 0; }, "the capture");
        return ReadPng(path);
    };
    const Image before = capture("before.png");
    // Distance, place and angle all differ widely between the two keys, so a conversion that drove
    // the visible camera would change the view a great deal.
    const Motion dolly{.cameras = {{.frame = 0, .distance = -20, .position = {0, 10, 0}, .fieldOfView = 35},
                                   {.frame = 10, .distance = -40, .position = {125, 10, 0}, .fieldOfView = 60}}};
    WriteFile(dataFolder / "dolly.vmd", WriteMotion(dolly));
    pb::ImportAssetOperation request;
    request.set_opertype(pb::ImportAssetOperation::Import);
    request.set_opertarget(pb::MMD_CamAnim);
    request.set_path(dataFolder / "dolly.vmd");
    Send(request);
    // Without a stored result the two pictures would match simply because nothing was converted,
    // so the file is required before the second capture.
    ASSERT_TRUE(std::filesystem::is_regular_file(dataFolder / "import/MmdCamAnim/dolly/dolly.bytes"));
    const Image after = capture("after.png");
    EXPECT_TRUE(before.pixels == after.pixels);
}

}  // namespace
}  // namespace Kuvo3
