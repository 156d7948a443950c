#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "../mmd/model/pmx_writer.h"
#include "../motion/anim_curves.h"
#include "../motion/motion_files.h"
#include "animation/keys/anim_com.h"
#include "animation/timeline/time_line_com.h"
#include "import/service/model_import_com.h"
#include "import_test.h"
#include "messages/equality.h"
#include "platform/io/files.h"
#include "platform/model_import/model_files.h"
#include "platform/rendering/camera.h"
#include "render/capture/capture_test.h"
#include "render/layers/layer_com.h"
#include "scene/props/archive_prop.h"

namespace Kuvo3 {
namespace {

namespace fs = std::filesystem;
using namespace test;
using testing::SizeIs;

/// Items imported and loaded through `ImportAssetOperation`, as the host's import menu sends it.
class ImportCommands : public ImportTest {
protected:
    void LoadMotion(const std::string& name, pb::ImportedActorAnimExt::AddType type, int index) {
        pb::ImportedActorAnimExt target;
        target.set_type(type);
        target.set_index(index);
        Load(pb::MMD_Anim, name, &target);
    }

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
    PmxModel model;
    model.name = "joints";
    model.bones = {{"センター", {0, 0, 0}, -1}, {"box", {3, 0, 0}, 0}};
    model.materials = {{.name = "cyan", .diffuse = {0, 1, 1, 1}}, {.name = "blue", .diffuse = {0, 0, 1, 1}}};
    for (int box = 0; box < 2; ++box) {
        const float x = (box == 0 ? -3.0f : 3.0f) * half;
        const int first = static_cast<int>(model.vertices.size());
        for (int corner = 0; corner < 8; ++corner) {
            model.vertices.push_back({.position = {x + (corner & 1 ? half : -half), 10 + (corner & 2 ? half : -half),
                                                   corner & 4 ? half : -half},
                                      .bones = {box, 0, 0, 0}});
        }
        // Each face wound clockwise as seen from outside, as the file's front faces are.
        for (const auto& [a, b, c, d] :
             {std::array{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}}) {
            model.indexes.insert(model.indexes.end(),
                                 {first + a, first + b, first + c, first + a, first + c, first + d});
        }
        model.materials[box].indexCount = 36;
    }
    return model;
}

/// A motion that lifts the left arm from frame 0 to frame 48 and half opens the mouth there.
Motion Walk() {
    return {
        .bones = {{"左腕", 0, {}, {}}, {"左腕", 48, {}, Quat::Euler(0, 0, 40)}},
        .faces = {{"あ", 0, 0}, {"あ", 48, 0.5f}},
    };
}

TEST_F(ImportCommands, AnMmdModelBecomesAnActorWhenHumanoidAndAPropOtherwise) {
    Import(pb::MMD_Actor, Picked("joints.pmx", WritePmx(TwoBoxes())));
    Load(pb::MMD_Actor, "joints");
    RunUntil([&] { return Props() == 1; }, "the boxes to be added");
    EXPECT_EQ(Actors(), 0);
    TakeErrors();  // That the boxes are no humanoid.

    Import(pb::MMD_Actor, Picked("figure.pmx", WritePmx(HumanoidPmx())));
    Load(pb::MMD_Actor, "figure");
    RunUntil([&] { return Actors() == 1; }, "the figure to be added");
    EXPECT_EQ(Props(), 1);

    Import(pb::MMD_Actor, Picked("broken.pmx", "PMX junk"));
    Load(pb::MMD_Actor, "broken");
    RunFrames(30);
    EXPECT_EQ(Props(), 1);
    EXPECT_EQ(Actors(), 1);
    EXPECT_THAT(TakeErrors(), testing::Not(testing::IsEmpty()));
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
        const std::vector<Vec3> rest = Joints(actor);
        Send(BodyPose("sit", actor));
        RunFrames(3);
        EXPECT_GT(Strayed(actor, rest), 0.05f);
    }
}

TEST_F(ImportCommands, AnMmdMotionIsConvertedIntoTheStoreWithoutAnAnswer) {
    Import(pb::MMD_Anim, Picked("walk.vmd", WriteMotion(Walk())));
    AwaitOperations();
    EXPECT_TRUE(received.empty()) << ReceivedMethods().front();
    const auto anim = ProtocalTools::ReadMsgFromFile<pb::KuvoAnim>(dataFolder / "import/MmdAnim/walk/walk.bytes");
    ASSERT_TRUE(anim);
    EXPECT_TRUE(anim->ishuman());
    EXPECT_FLOAT_EQ(anim->totaltime(), 2);
    ASSERT_GT(anim->node_data_size(), 50);

    const pb::KuvoCurve& mouth = CurveOf(anim->node_data(0), "あ");
    EXPECT_EQ(mouth.channelname(), "set_blendshape_value");
    ASSERT_THAT(mouth.framelist(), SizeIs(2));
    EXPECT_FLOAT_EQ(mouth.framelist(1).time(), 2);
    EXPECT_FLOAT_EQ(mouth.framelist(1).value(), 50);
    for (int i = 1; i < anim->node_data_size(); ++i) {
        const pb::KuvoTransform& bone = anim->node_data(i);
        for (const char* axis : {"localEulerAngles.x", "localEulerAngles.y", "localEulerAngles.z"}) {
            EXPECT_THAT(CurveOf(bone, axis).framelist(), SizeIs(48)) << bone.humanpath() << " " << axis;
        }
        const bool moves =
            std::ranges::any_of(bone.curve(), [](const auto& c) { return c.keypath().starts_with("localPosition"); });
        EXPECT_EQ(moves, bone.humanpath() == "Hips") << bone.humanpath();
    }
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
    AnimCom::Seek(47);
    RunFrames();
    const auto [raisedLeft, raisedRight] = hands();
    EXPECT_GT(raisedLeft.y - left.y, 0.1f);
    EXPECT_LT(Distance(raisedRight, right), 0.01f);
}

TEST_F(ImportCommands, AMotionLoadedAsAClipLandsOnTheActorsTrackAndNotOnAProp) {
    const ArchiveActor& mannequin = AddActor();
    Import(pb::MMD_Anim, Picked("walk.vmd", WriteMotion(Walk())));
    Import(pb::MMD_Actor, Picked("joints.pmx", WritePmx(TwoBoxes())));
    Load(pb::MMD_Actor, "joints");
    RunUntil([&] { return Props() == 1; }, "the boxes to be added");
    TakeErrors();
    const int prop = SceneObject::FindAll<ArchiveProp>().at(0)->index;

    LoadMotion("walk", pb::ImportedActorAnimExt::Clip, mannequin.index);
    LoadMotion("walk", pb::ImportedActorAnimExt::Clip, prop);
    LoadMotion("walk", pb::ImportedActorAnimExt::Curve, prop);
    AwaitOperations();
    const pb::KuvoScene scene = SavedScene();
    std::vector<std::pair<int, std::string>> clips;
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

/// The keys that loading a stored motion onto the actor within the call gives, as the host then reads them.
pb::KuvoAnim KeysLoadedWithinTheCall(const std::string& name, const ArchiveActor& actor) {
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
    for (auto& [index, layer] : actor.GetComponent<AnimCom>()->animationLayers) layer.node_dict.clear();
}

TEST_F(ImportCommands, AMotionImportedAndLoadedOverFramesGivesTheFileAndKeysOfTheCallThatWaits) {
    const ArchiveActor& mannequin = AddActor();
    ModelImportCom& service = *World::Com<ModelImportCom>();
    const fs::path file = Picked("walk.vmd", WriteMotion(Walk()));
    const fs::path stored = Store("MmdAnim") / "walk" / "walk.bytes";
    service.ImportAsset(pb::MMD_Anim, file.string());
    const Bytes convertedWithinTheCall = ReadFile(stored);
    const pb::KuvoAnim keysWithinTheCall = KeysLoadedWithinTheCall("walk", mannequin);
    ASSERT_GT(keysWithinTheCall.node_data_size(), 50);
    ForgetKeys(mannequin);
    fs::remove_all(Store("MmdAnim"));

    // Both sent in one frame: the load waits for the import before it.
    pb::ImportAssetOperation import;
    import.set_opertype(pb::ImportAssetOperation::Import);
    import.set_opertarget(pb::MMD_Anim);
    import.set_path(file.string());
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

TEST_F(ImportCommands, MotionsLoadedInARowArriveInTheOrderSentAndTheLastOneStays) {
    const ArchiveActor& mannequin = AddActor();
    const Motion lift = {.bones = {{"右腕", 0, {}, {}}, {"右腕", 24, {}, Quat::Euler(0, 0, -40)}}};
    for (const auto& [name, motion] : {std::pair("walk", Walk()), std::pair("lift", lift)}) {
        Import(pb::MMD_Anim, Picked(std::string(name) + ".vmd", WriteMotion(motion)));
    }
    for (const char* name : {"walk", "lift", "walk", "lift"}) {
        LoadMotion(name, pb::ImportedActorAnimExt::Curve, mannequin.index);
    }
    AwaitOperations();
    const pb::KuvoAnim last = mannequin.GetComponent<AnimCom>()->SaveAnim().value_or(pb::KuvoAnim{});
    EXPECT_FALSE(MessagesEqual(last, KeysLoadedWithinTheCall("walk", mannequin)));
    EXPECT_TRUE(MessagesEqual(last, KeysLoadedWithinTheCall("lift", mannequin)));
}

TEST_F(ImportCommands, AMotionThatCannotBeConvertedOrReadIsLoggedAndTheNextOperationsGoOn) {
    const ArchiveActor& mannequin = AddActor();
    Import(pb::MMD_Anim, Picked("nobody.vmd", WriteMotion({.bones = {{"no such bone", 10}}})));
    Import(pb::MMD_Anim, Picked("broken.vmd", "Vocaloid Motion Data"));
    WriteFile(WithFolderCreated(Store("MmdAnim") / "junk" / "junk.bytes"), std::string_view("junk"));
    LoadMotion("junk", pb::ImportedActorAnimExt::Curve, mannequin.index);
    Import(pb::MMD_Anim, Picked("walk.vmd", WriteMotion(Walk())));
    LoadMotion("walk", pb::ImportedActorAnimExt::Curve, mannequin.index);
    AwaitOperations();
    EXPECT_THAT(TakeErrors(), testing::SizeIs(testing::Ge(3)));
    EXPECT_FALSE(fs::exists(Store("MmdAnim") / "nobody"));
    EXPECT_FALSE(fs::exists(Store("MmdAnim") / "broken"));
    const std::optional<pb::ArchiveNode> node = Node(pb::Actor, mannequin.index);
    ASSERT_TRUE(node);
    EXPECT_GT(node->anim().node_data_size(), 50) << "the walk after the failures is loaded";
}

TEST_F(ImportCommands, AnotherSceneOpenedDuringAMotionLoadKeepsTheImportAndDropsTheLoad) {
    const ArchiveActor& mannequin = AddActor();
    const int index = mannequin.index;
    Import(pb::MMD_Anim, Picked("walk.vmd", WriteMotion(Walk())));
    LoadMotion("walk", pb::ImportedActorAnimExt::Curve, index);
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
    for (const auto& curve : path.curve()) EXPECT_THAT(curve.framelist(), SizeIs(11)) << curve.keypath();
    const std::vector<float> x = Values(CurveOf(path, "localPosition.x"));
    EXPECT_NEAR(x[0], 0, 1e-5);
    EXPECT_NEAR(x[5], 5, 1e-4);
    EXPECT_NEAR(x[10], 10, 1e-4);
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
    const auto added = std::ranges::find(cameras, "c_2", &pb::ArchiveNode::name);
    ASSERT_NE(added, cameras.end());
    ASSERT_THAT(added->anim().node_data(), SizeIs(1));
    const auto& curves = added->anim().node_data(0).curve();
    ASSERT_THAT(curves, SizeIs(7));
    for (const auto& curve : curves) EXPECT_THAT(curve.framelist(), SizeIs(11)) << curve.keypath();
}

/// The same commands on a page, whose render the host captures.
class ImportPicture : public CaptureTest {
protected:
    ImportPicture() { OpenPage(540, 960); }
};

TEST_F(ImportPicture, AnImportedMmdModelShowsItsColours) {
    WriteFile(dataFolder / "joints.pmx", WritePmx(TwoBoxes(3)));
    pb::ImportAssetOperation request;
    request.set_opertype(pb::ImportAssetOperation::Import);
    request.set_opertarget(pb::MMD_Actor);
    request.set_path(dataFolder / "joints.pmx");
    Send(request);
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
    EXPECT_GT(count([](Color32 c) { return c.r < 40 && c.g > 100 && c.b > 100 && std::abs(c.g - c.b) < 40; }), 200)
        << "cyan";
    EXPECT_GT(count([](Color32 c) { return c.r < 40 && c.g < 40 && c.b > 100; }), 200) << "blue";
}

/// The humanoid figure with a box on every bone, so that it can be seen.
PmxModel BoxedFigure() {
    PmxModel model = HumanoidPmx();
    model.indexes.clear();
    const int bones = static_cast<int>(model.bones.size());
    for (int bone = 0; bone < bones; ++bone) {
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
    model.materials.at(0).indexCount = static_cast<int>(model.indexes.size());
    return model;
}

class ImportedFigurePicture : public ImportPicture {
protected:
    Image Capture(const std::string& name) {
        const int before = Notices();
        const std::string path = dataFolder / name;
        Send(Request(pb::CapturePainting::MainRT, path));
        RunUntil([&] { return Notices() > before; }, "the capture");
        return ReadPng(path);
    }

    /// Imports and loads the figure, and tells how many pixels it changed where it stands.
    long Drawn(pb::ImportAssetType type, const std::string& file, ByteView content) {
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
        RunUntil([&] { return Ask<pb::GetProjectInfo>().actor() == 1; }, "the figure to be added");
        const Image shot = Capture("figure.png");
        SavePicture(fmt::format("imported_{}", fs::path(file).stem().string()), shot);
        EXPECT_EQ(shot.pixels.size(), empty.pixels.size());
        long changed = 0;
        for (size_t i = 0; i < shot.pixels.size() && i < empty.pixels.size(); ++i) {
            changed += Difference(shot.pixels[i], empty.pixels[i]) > 30;
        }
        return changed;
    }
};

TEST_F(ImportedFigurePicture, AnImportedVrmAvatarIsDrawn) {
    const std::string vrm = platform::test::VrmHumanoid(true);
    EXPECT_GT(Drawn(pb::Vriod_Actor, "avatar.vrm", AsBytes(vrm)), 300);
}

TEST_F(ImportedFigurePicture, AnImportedMmdFigureIsDrawn) {
    EXPECT_GT(Drawn(pb::MMD_Actor, "figure.pmx", WritePmx(BoxedFigure())), 300);
}

TEST_F(ImportPicture, ConvertingACameraMotionLeavesThePictureAsItWas) {
    AddFigure();
    const auto capture = [&](const std::string& name) {
        const std::string path = dataFolder / name;
        Send(Request(pb::CapturePainting::MainRT, path));
        RunUntil([&] { return Notices() > 0; }, "the capture");
        return ReadPng(path);
    };
    const Image before = capture("before.png");
    const Motion dolly{.cameras = {{.frame = 0, .distance = -20, .position = {0, 10, 0}, .fieldOfView = 35},
                                   {.frame = 10, .distance = -40, .position = {125, 10, 0}, .fieldOfView = 60}}};
    WriteFile(dataFolder / "dolly.vmd", WriteMotion(dolly));
    pb::ImportAssetOperation request;
    request.set_opertype(pb::ImportAssetOperation::Import);
    request.set_opertarget(pb::MMD_CamAnim);
    request.set_path(dataFolder / "dolly.vmd");
    Send(request);
    ASSERT_TRUE(std::filesystem::is_regular_file(dataFolder / "import/MmdCamAnim/dolly/dolly.bytes"));
    const Image after = capture("after.png");
    EXPECT_TRUE(before.pixels == after.pixels);
}

}  // namespace
}  // namespace Kuvo3
