#include "animation/staging/preposing_com.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "animation/commands/kuvo_play_utils.h"
#include "animation/keys/anim_com.h"
#include "animation/points/point3d_com.h"
#include "animation/staging/text_sheet.h"
#include "animation/timeline/time_line_com.h"
#include "common/models/anim_model.h"
#include "core/events/event_manager.h"
#include "core/events/ui_event.h"
#include "messages/ordered_map.h"
#include "platform/device/screen.h"
#include "platform/io/files.h"
#include "render/page_fitting/page_fitting.h"
#include "render/painting/painting_com.h"
#include "scene/archive/archive_nodes.h"
#include "scene/assets/assets_com.h"
#include "scene/cameras/archive_camera.h"
#include "scene/groups/archive_group.h"
#include "scene/library/lab_assets_tools.h"
#include "scene/lights/archive_light.h"
#include "scene/lights/light_com.h"
#include "scene/points/archive_point.h"
#include "scene/props/archive_prop.h"
#include "support/scene_test.h"
#include "support/sound_files.h"
#include "viewport/cameras/camera_com.h"

namespace Kuvo3 {
namespace {

namespace fs = std::filesystem;
using Operation = pb::PreposingOperation;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::UnorderedElementsAre;

class Presets : public SceneTest {
protected:
    PreposingCom& Service() const { return *World::Com<PreposingCom>(); }

    /// Sends the operation, and gives its reply; nothing when none came within a few frames.
    std::optional<pb::PreposingOperation> Operate(Operation::OperType type, const std::string& pId = "prepose_1",
                                                  const std::string& fName = "", const std::string& optStr = "") {
        Operation request;
        request.set_opertype(type);
        request.set_pid(pId);
        request.set_fname(fName);
        request.set_optstr(optStr);
        return Operate(request);
    }
    /// Gives the current preset the page ratio `width` : `height`.
    std::optional<pb::PreposingOperation> ChangeMask(int width, int height) {
        Operation mask;
        mask.set_opertype(Operation::ChangeMask);
        mask.set_maskwidth(width);
        mask.set_maskheight(height);
        return Operate(mask);
    }
    std::optional<pb::PreposingOperation> Operate(const Operation& request) {
        Send(pb::Command::PreposingOperation, request);
        RunFrames(3);
        for (const pb::Command& command : received) {
            if (command.main() == pb::Command::PreposingOperation) return Unpack<Operation>(command.details());
        }
        return std::nullopt;
    }

    fs::path File(const std::string& pId) const { return Service().rootPath / pId / (pId + ".kvm"); }
    pb::DIYPreposing Stored(const std::string& pId) const {
        return *ProtocalTools::ReadMsgFromFile<pb::DIYPreposing>(File(pId));
    }

    /// Every file below the data folder.
    std::set<fs::path> Files() const {
        std::set<fs::path> files;
        for (const auto& entry : fs::recursive_directory_iterator(dataFolder.Path())) {
            // The error log is the engine's own, written whenever an error is.
            if (entry.is_regular_file() && entry.path().parent_path().filename() != "errorLogs")
                files.insert(entry.path());
        }
        return files;
    }

    static std::vector<std::string> FrameNames(const pb::DIYPreposing& preset) {
        std::vector<std::string> names;
        for (const pb::DIYFrame& frame : preset.frames()) names.push_back(frame.fname());
        return names;
    }

    /// The names of the objects in the scene, in ring order.
    static std::vector<std::string> Names() {
        std::vector<std::string> names;
        for (const Ref<ArchiveBase>& object : Ring::Get().Collect<ArchiveBase>())
            names.push_back(object->GetObject().name);
        return names;
    }
};

TEST_F(Presets, AFrameStagedAgainPutsThePropBackAndOnlyThePresetFileIsWritten) {
    EXPECT_EQ(Operate(Operation::PlayPose, "prepose_1", "默认"), std::nullopt);

    const Ref<ArchiveBase> prop = AddProp("pro_box", {1, 0, 0});
    const std::set<fs::path> before = Files();
    const auto saved = Operate(Operation::Save, "prepose_1", "", "First");
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->opertype(), Operation::OptFinish);
    EXPECT_EQ(saved->pid(), "prepose_1");
    EXPECT_EQ(Await<pb::SaveKuvoPoseDone>().errcode(), 0);

    prop->GetTransform().SetPosition({3, 0, 2});
    const auto added = Operate(Operation::AddPose, "prepose_1", "moved");
    ASSERT_TRUE(added);
    EXPECT_EQ(added->opertype(), Operation::OptFinish);

    // Staging a frame stops playback, which would pose the scene again at its next frame.
    KuvoPlayUtils::Play();
    const auto played = Operate(Operation::PlayPose, "prepose_1", "默认");
    EXPECT_FALSE(TimeLineCom::isPlaying());
    const int stagedAt = AnimModel::Instance().TimeLine_Frame;
    RunFrames(5);
    EXPECT_EQ(AnimModel::Instance().TimeLine_Frame, stagedAt);
    ASSERT_TRUE(played);
    EXPECT_EQ(played->opertype(), Operation::OptFinish);
    ASSERT_TRUE(prop);
    EXPECT_THAT(prop->GetTransform().Position(), IsNear(Vec3{1, 0, 0}));
    Operate(Operation::PlayPose, "prepose_1", "moved");
    EXPECT_THAT(prop->GetTransform().Position(), IsNear(Vec3{3, 0, 2}));

    std::set<fs::path> written;
    std::ranges::set_difference(Files(), before, std::inserter(written, written.end()));
    EXPECT_THAT(written, ElementsAre(File("prepose_1")));
    const pb::DIYPreposing stored = Stored("prepose_1");
    EXPECT_EQ(stored.pname(), "First");
    EXPECT_THAT(FrameNames(stored), ElementsAre("默认", "moved"));
    // The cameras and lights have ids of one character; the prop's id counts once over both frames.
    ASSERT_EQ(stored.baseids_size(), 1);
    EXPECT_EQ(stored.baseids(0).key(), 0);
    EXPECT_EQ(stored.baseids(0).value(), "pro_box");
}

// The host's outliner and statistics show the objects of the frame that is staged or cleared before the operation is
// answered.
TEST_F(Presets, TheHostsTreeAndStatisticsFollowEachStagedOrClearedFrame) {
    const Ref<ArchiveBase> prop = AddProp("pro_box", {1, 0, 0});
    ASSERT_TRUE(Operate(Operation::Save, "prepose_1", "", "First"));
    Send(Msg<pb::DelObject>(fmt::format(R"({{"object": {}}})", prop->index)));
    ASSERT_TRUE(Operate(Operation::AddPose, "prepose_1", "empty"));
    // The tree and the statistics that came last before the answer.
    const auto treeBeforeAnswer = [this] {
        pb::SceneSnapshot last;
        for (const pb::Command& command : received) {
            if (command.main() == pb::Command::PreposingOperation) break;
            if (command.main() == pb::Command::SceneSnapshot) last = Unpack<pb::SceneSnapshot>(command.details());
        }
        return Outline(last.root());
    };
    const auto propsCountedBeforeAnswer = [this] {
        std::optional<int> props;
        for (const pb::Command& command : received) {
            if (command.main() == pb::Command::PreposingOperation) break;
            if (command.main() == pb::Command::GetProjectInfo)
                props = Unpack<pb::GetProjectInfo>(command.details()).prop();
        }
        return props;
    };

    const struct {
        Operation::OperType type;
        const char* pId;
        const char* frame;
        bool holdsTheBox;
    } steps[] = {
        {Operation::PlayPose, "prepose_1", "默认", true},
        {Operation::ClearPoseContent, "prepose_1", "empty", false},
        {Operation::PlayPose, "prepose_1", "默认", true},
        {Operation::Load, "", "", false},
    };
    for (const auto& [type, pId, frame, holdsTheBox] : steps) {
        SCOPED_TRACE(fmt::format("{} {}", Operation::OperType_Name(type), frame));
        ASSERT_TRUE(Operate(type, pId, frame));
        const std::string tree = treeBeforeAnswer();
        EXPECT_THAT(tree, testing::HasSubstr("Ambient"));
        EXPECT_EQ(tree.find("pro_box") != std::string::npos, holdsTheBox) << tree;
        EXPECT_EQ(propsCountedBeforeAnswer(), holdsTheBox ? 1 : 0);
    }
}

TEST_F(Presets, TheNodeListTellsWhereAStagedFrameLeftAnObjectThatTheChannelBoxMoved) {
    const Ref<ArchiveBase> prop = AddProp("pro_box");
    ASSERT_TRUE(Operate(Operation::Save, "prepose_1", "", "First"));
    Send(Msg<pb::EditChannelBoxNode>(
        fmt::format(R"({{"operType": "SetCurValue", "optIndex": {}, "cAxis": "MoveX", "optValue": 1.5}})", prop->index)
            .c_str()));
    RunFrames();
    ASSERT_FLOAT_EQ(prop->GetTransform().Position().x, 1.5f);

    ASSERT_TRUE(Operate(Operation::PlayPose, "prepose_1", "默认"));
    ASSERT_FLOAT_EQ(prop->GetTransform().Position().x, 0);
    const auto props = Ask<pb::GetArchiveNodeList>(R"({"nType": "Prop"})").nodelist();
    ASSERT_EQ(props.size(), 1);
    std::map<pb::ChannelAxis, float> values;
    for (const pb::ChannelBoxNode& channel : props[0].traninfo().axis()) values[channel.caxis()] = channel.curvalue();
    EXPECT_FLOAT_EQ(values[pb::MoveX], 0) << "the channel shown before the frame was staged";
    EXPECT_FLOAT_EQ(values[pb::ScaleX], 1);
}

// A group's node carries no id, and an imported prop's names its file: staging a frame again puts each of them back
// where the frame has it, a renamed group too, rather than building a second one beside it.
TEST_F(Presets, AGroupAndAnImportedPropAreStagedAgainRatherThanBuiltTwice) {
    const Ref<ArchiveGroup> group = World::Com<AssetsCom>()->AddGroup()->GetObject().GetComponent<ArchiveGroup>();
    const Ref<ArchiveBase> member = AddProp("pro_box", {1, 0, 0});
    group->AddToGroup(member);
    const Ref<ArchiveProp> imported = AddProp("pro_sphere", {0, 0, 2}).As<ArchiveProp>();
    imported->importPath = DataPath("ball.glb");
    ASSERT_TRUE(Operate(Operation::Save));
    const std::vector<std::string> staged = Names();

    group->GetTransform().SetPosition({0, 0, -2});
    Send(Msg<pb::ChangeName>(fmt::format(R"({{"index": {}, "newName": "桌椅"}})", group->index)));
    imported->GetTransform().SetPosition({3, 0, 0});
    ASSERT_TRUE(Operate(Operation::PlayPose, "prepose_1", "默认"));
    EXPECT_EQ(Names(), staged);
    EXPECT_THAT(group->GetTransform().Position(), IsNear(kZero));
    EXPECT_THAT(member->GetTransform().Position(), IsNear(Vec3{1, 0, 0}));
    EXPECT_THAT(imported->GetTransform().Position(), IsNear(Vec3{0, 0, 2}));
}

// An object attached to another is recorded in its holder's node and nowhere else, so that a frame builds it once.
TEST_F(Presets, AnAttachedObjectIsBuiltOnce) {
    const Ref<ArchiveBase> holder = AddProp("pro_box", {1, 0, 0});
    const Ref<ArchiveBase> held = AddProp("pro_sphere", {1, 1, 0});
    Attach(held, holder);
    ASSERT_TRUE(Operate(Operation::Save));
    const std::vector<std::string> staged = Names();
    held->GetTransform().SetPosition({1, 2, 0});
    ASSERT_TRUE(Operate(Operation::PlayPose, "prepose_1", "默认"));
    EXPECT_EQ(Names(), staged);
    EXPECT_THAT(held->GetTransform().Position(), IsNear(Vec3{1, 1, 0}));

    Operation load;
    load.set_opertype(Operation::Load);
    load.set_pid("prepose_1");
    load.set_path(File("prepose_1").string());
    ASSERT_TRUE(Operate(load));
    EXPECT_THAT(Names(), UnorderedElementsAre("c_0", "c_1", "Ambient", "dir_0", "pro_box_parent", "pro_sphere_parent"));
}

// A constraint is recorded on its own, whatever holds the object that follows: no node holds a constraint, not even a
// group's.
TEST_F(Presets, AConstraintOnAGroupMemberStaysInTheFrame) {
    const Ref<ArchiveGroup> group = World::Com<AssetsCom>()->AddGroup()->GetObject().GetComponent<ArchiveGroup>();
    const Ref<ArchiveBase> member = AddProp("pro_box", {1, 0, 0});
    group->AddToGroup(member);
    const Ref<ArchiveBase> source = AddProp("pro_sphere", {0, 0, 2});
    auto follow = Msg<pb::EditConstraintNode>(
        R"({"operType": "AddSlider", "cstType": "CstPos", "node": {"isOn": true, "allWeight": 100}})");
    follow.set_targetindex(member->index);
    pb::ConstraintSlider& slider = *follow.mutable_node()->add_sliders();
    slider.set_cstindex(source->index);
    slider.set_value(100);
    Send(follow);
    RunFrames();
    const auto constraints = [] {
        std::vector<std::string> names = Names();
        std::erase_if(names, [](const std::string& name) { return name != "位移约束"; });
        return names.size();
    };
    ASSERT_EQ(constraints(), 1u);
    ASSERT_TRUE(Operate(Operation::Save));

    const pb::DIYPreposing stored = Stored("prepose_1");
    EXPECT_EQ(std::ranges::count(stored.frames(0).nodes(), pb::Constraint, &pb::ArchiveNode::type), 1);
    Operation load;
    load.set_opertype(Operation::Load);
    load.set_pid("prepose_1");
    load.set_path(File("prepose_1").string());
    ASSERT_TRUE(Operate(load));
    EXPECT_EQ(constraints(), 1u);
    const auto named = [](const std::string& name) {
        for (const Ref<ArchiveBase>& object : Ring::Get().Collect<ArchiveBase>()) {
            if (object->GetObject().name == name) return object;
        }
        return Ref<ArchiveBase>();
    };
    const Ref<ArchiveBase> box = named("pro_box_parent"), ball = named("pro_sphere_parent");
    ASSERT_TRUE(box && ball);
    RunFrames();
    const Vec3 before = box->GetTransform().Position();
    ball->GetTransform().Translate(kOne, Space::World);
    RunFrames();
    EXPECT_THAT(box->GetTransform().Position() - before, IsNear(kOne)) << "the box follows the ball again";
}

// Looking through an object borrows it for the view: a frame taken meanwhile has it where the end of the look leaves
// it, and not the temporary camera that carries it.
TEST_F(Presets, AFrameTakenWhileLookingThroughAnObjectLeavesTheViewOut) {
    const Ref<ArchiveBase> ball = AddProp("pro_sphere", {0, 1, 2});
    pb::AlignViewToSelected look;
    look.set_isbegin(true);
    look.set_index(ball->index);
    Send(look);
    RunFrames(5);
    ASSERT_TRUE(World::Com<CameraCom>()->IsAlignViewing);
    ASSERT_TRUE(Operate(Operation::Save));
    EXPECT_TRUE(ball->GetTransform().Parent()) << "the view still carries it";

    look.set_isbegin(false);
    Send(look);
    Operation load;
    load.set_opertype(Operation::Load);
    load.set_pid("prepose_1");
    load.set_path(File("prepose_1").string());
    ASSERT_TRUE(Operate(load));
    EXPECT_THAT(Names(), UnorderedElementsAre("c_0", "c_1", "Ambient", "dir_0", "pro_sphere_parent"));
    for (const Ref<ArchiveBase>& object : Ring::Get().Collect<ArchiveBase>()) {
        if (object->nodeType == pb::Prop) {
            EXPECT_FALSE(object->GetTransform().Parent()) << "the ball is no camera's";
        }
    }
}

// A save starts a preset of its own: neither the frames nor the page shape of the one current before carry over, and
// that one keeps its own.
TEST_F(Presets, SavingMakesANewPresetOfOneFrameAndLeavesTheOneBefore) {
    AddProp();
    Operate(Operation::Save, "g1", "", "One");
    ASSERT_TRUE(ChangeMask(3, 4));
    Operate(Operation::AddPose, "g1", "f2");
    const Shared<pb::DIYPreposing> before = Service().curPre;

    ASSERT_TRUE(Operate(Operation::Save, "g2", "", "Two"));
    const pb::DIYPreposing& made = *Service().curPre;
    EXPECT_NE(Service().curPre, before);
    EXPECT_EQ(made.pid(), "g2");
    EXPECT_EQ(made.pname(), "Two");
    for (const pb::DIYPreposing& preset : {made, Stored("g2")}) {
        EXPECT_THAT(FrameNames(preset), ElementsAre("默认"));
        EXPECT_EQ(preset.maskwidth(), 0);
        EXPECT_EQ(preset.maskheight(), 0);
    }
    const pb::DIYPreposing first = Stored("g1");
    EXPECT_THAT(FrameNames(first), ElementsAre("默认", "f2"));
    EXPECT_EQ(first.maskwidth(), 3);
    EXPECT_EQ(first.maskheight(), 4);
    EXPECT_EQ(Service().GetPre("g2", File("g2").string())->maskwidth(), 0) << "loaded back";

    // Saved again under its own id, the file holds the one new frame.
    Operate(Operation::AddPose, "g2", "b");
    Operate(Operation::Save, "g2", "", "Again");
    EXPECT_THAT(FrameNames(Stored("g2")), ElementsAre("默认"));
    EXPECT_EQ(Stored("g2").pname(), "Again");
}

// A preset saved again under its own id takes the scene as its one frame and keeps its page ratio and its type; the
// one cached under another id keeps what it holds.
TEST_F(Presets, SavingAgainUnderItsIdKeepsThePageRatioAndTheType) {
    AddProp();
    Operate(Operation::Save, "g1", "", "One");
    ASSERT_TRUE(ChangeMask(3, 4));
    Operate(Operation::AddPose, "g1", "f2");
    ASSERT_TRUE(Operate(Operation::Save, "g1", "", "Again"));
    pb::DIYPreposing stored = Stored("g1");
    EXPECT_THAT(FrameNames(stored), ElementsAre("默认"));
    EXPECT_EQ(stored.pname(), "Again");
    EXPECT_EQ(stored.maskwidth(), 3);
    EXPECT_EQ(stored.maskheight(), 4);

    // What only a file brings in, loaded from the file and saved again.
    stored.set_pretype("story");
    stored.set_onlyswitchthesametype(true);
    ASSERT_TRUE(ProtocalTools::WriteMsgToFile(File("g1"), stored));
    Operation load;
    load.set_opertype(Operation::Load);
    load.set_pid("g1");
    load.set_path(File("g1").string());
    ASSERT_TRUE(Operate(load));
    ASSERT_EQ(Service().curPre->pretype(), "story");
    ASSERT_TRUE(Operate(Operation::Save, "g1", "", "Third"));
    stored = Stored("g1");
    EXPECT_EQ(stored.pname(), "Third");
    EXPECT_EQ(stored.maskwidth(), 3);
    EXPECT_EQ(stored.maskheight(), 4);
    EXPECT_EQ(stored.pretype(), "story");
    EXPECT_TRUE(stored.onlyswitchthesametype());
    EXPECT_EQ(Service().GetPre("g1", File("g1").string())->pname(), "Third") << "loaded again";

    // Saved under another id, the preset that was loaded stays as it was in the cache.
    ASSERT_TRUE(Operate(load));
    const Shared<pb::DIYPreposing> cached = Service().curPre;
    Operate(Operation::AddPose, "g1", "f2");
    ASSERT_TRUE(Operate(Operation::Save, "g2", "", "Two"));
    EXPECT_EQ(Service().GetPre("g1", File("g1").string()), cached);
    EXPECT_EQ(cached->pid(), "g1");
    EXPECT_EQ(cached->pname(), "Third");
    EXPECT_THAT(FrameNames(*cached), ElementsAre("默认", "f2"));
    EXPECT_EQ(cached->maskwidth(), 3);
}

TEST_F(Presets, FramesThatNoneHasAreReportedAndStillSaved) {
    AddProp();
    Operate(Operation::Save);
    const auto played = Operate(Operation::PlayPose, "prepose_1", "nowhere");
    ASSERT_TRUE(played);
    EXPECT_FALSE(played->has_maskratio());

    fs::remove(File("prepose_1"));
    received.clear();
    ASSERT_TRUE(Operate(Operation::SavePose, "prepose_1", "nowhere"));
    TakeErrors();
    EXPECT_TRUE(fs::exists(File("prepose_1")));
    EXPECT_THAT(FrameNames(Stored("prepose_1")), ElementsAre("默认"));
}

TEST_F(Presets, DeletingTheLastFrameClearsTheSceneWithoutWriting) {
    AddProp();
    Operate(Operation::Save);
    const auto file = ReadFile(File("prepose_1"));
    ASSERT_TRUE(Operate(Operation::DeletePose, "prepose_1", "默认"));
    RunFrames();
    EXPECT_THAT(Names(), UnorderedElementsAre("c_0", "c_1", testing::_));  // and the ambient light
    EXPECT_EQ(Ring::Get().Collect<ArchiveBase>().size(), 3u);
    EXPECT_EQ(ReadFile(File("prepose_1")), file);
}

// The editing view works on the current frame by its name, which follows a renaming and goes with the last frame.
TEST_F(Presets, TheCurrentFrameFollowsItsNewNameAndGoesWithTheLastFrame) {
    AddProp();
    Operate(Operation::Save);
    Operate(Operation::PlayPose, "prepose_1", "默认");
    Operate(Operation::ChangePoseName, "prepose_1", "默认", "first");
    EXPECT_EQ(Service().curFrame.fname(), "first");
    received.clear();
    const auto saved = Operate(Operation::SavePose, "prepose_1", Service().curFrame.fname());
    ASSERT_TRUE(saved);
    EXPECT_THAT(FrameNames(Stored("prepose_1")), ElementsAre("first"));

    Operate(Operation::DeletePose, "prepose_1", Service().curFrame.fname());
    EXPECT_EQ(Service().curFrame.fname(), "");
}

TEST_F(Presets, ANewIdIsWrittenBesideTheOldAndTheOldIdLoadsItsOwnFile) {
    AddProp();
    Operate(Operation::Save, "prepose_1", "", "One");
    ASSERT_TRUE(Service().GetPre("prepose_1", File("prepose_1").string()));
    Operate(Operation::ChangePreID, "prepose_1", "", "prepose_2");
    EXPECT_TRUE(fs::exists(File("prepose_1")));
    EXPECT_TRUE(fs::exists(File("prepose_2")));

    // The cache no longer hands out the renamed preset under its old id.
    const Shared<pb::DIYPreposing> old = Service().GetPre("prepose_1", File("prepose_1").string());
    ASSERT_TRUE(old);
    EXPECT_NE(old, Service().curPre);
    EXPECT_EQ(old->pid(), "prepose_1");
}

TEST_F(Presets, ASceneTemplateIsNotAnsweredAndLeavesTheCurrentPreset) {
    Operate(Operation::Save, "prepose_1");
    const Shared<pb::DIYPreposing> kept = Service().curPre;
    EXPECT_EQ(Operate(Operation::SaveScene, "scene_1", "", "Hall"), std::nullopt);
    EXPECT_EQ(Service().curPre, kept);
    EXPECT_EQ(kept->pid(), "prepose_1");
}

TEST_F(Presets, EachWriteIsAnsweredOnceBeforeTheOperationInItsFrame) {
    for (const Operation::OperType type : {Operation::Save, Operation::AddPose, Operation::ChangePreName}) {
        SCOPED_TRACE(Operation::OperType_Name(type));
        Operation request;
        request.set_opertype(type);
        request.set_pid("prepose_1");
        Send(pb::Command::PreposingOperation, request);
        EXPECT_THAT(ReceivedMethods(), ElementsAre("SaveKuvoPoseDone", "PreposingOperation"));
        RunFrames(3);
        EXPECT_THAT(ReceivedMethods(), ElementsAre("SaveKuvoPoseDone", "PreposingOperation")) << "and nothing later";
    }
}

TEST_F(Presets, AnIdThatIsNoPlainFileNameIsNotWritten) {
    AddProp();
    const std::set<fs::path> before = Files();
    ASSERT_TRUE(Operate(Operation::Save, "../escape"));
    EXPECT_EQ(Await<pb::SaveKuvoPoseDone>().errcode(), 1);
    EXPECT_EQ(Files(), before);
    EXPECT_FALSE(TakeErrors().empty());
}

TEST_F(Presets, OnlyATrueWriteIsReportedAsSaved) {
    std::vector<std::string> tips;
    KuvoLab::EventManager::AddEventListener(UIEvent::IMMEDIATE_COMMAND,
                                            [&tips](const std::string& tip) { tips.push_back(tip); });
    AddProp();
    Operate(Operation::Save, "../escape", "", "name");
    FailNextWrite("prepose_2");
    Operate(Operation::Save, "prepose_2", "", "name");
    FailNextWrite("prepose_2");
    Operate(Operation::AddPose, "prepose_2", "1_2");
    FailNextWrite("prepose_2");
    Operate(Operation::SavePose, "prepose_2", "1_2");
    EXPECT_THAT(tips, ElementsAre("保存失败 ", "保存失败 ", "保存失败 ", "保存失败 "));
    TakeErrors();

    tips.clear();
    Operate(Operation::Save, "prepose_2", "", "name");
    Operate(Operation::AddPose, "prepose_2", "1_2");
    Operate(Operation::SavePose, "prepose_2", "1_2");
    ASSERT_THAT(tips, testing::SizeIs(3));
    EXPECT_EQ(tips[0], "新建模板成功 prepose_2");
    EXPECT_EQ(tips[1], "成功添加分镜 1_2") << "the frame's name, not its whole text";
    EXPECT_EQ(tips[2], "保存分镜成功 ");

    // A frame that the template lacks takes nothing, so nothing is said to be saved.
    tips.clear();
    Operate(Operation::SavePose, "prepose_2", "9_9");
    EXPECT_THAT(tips, ElementsAre("保存失败 "));
    EXPECT_THAT(TakeErrors(), ElementsAre(testing::HasSubstr("9_9")));
}

TEST_F(Presets, AnAnimatedFrameSetsThePlayRangeAndFramesAreLoadedInNameOrder) {
    pb::DIYPreposing preset;
    preset.set_pid("prepose_9");
    for (const char* name : {"2_1", "1_10", "1_2"}) {
        pb::DIYFrame& frame = *preset.add_frames();
        frame.set_fname(name);
        frame.set_ftype(pb::DIYFrame::Animated);
        frame.set_animbegintime(1.5f);
        frame.set_animendtime(3);
    }
    const std::string path = DataPath("prepose_9.kvm");
    ASSERT_TRUE(ProtocalTools::WriteMsgToFile(path, preset));

    Operation load;
    load.set_opertype(Operation::Load);
    load.set_pid("prepose_9");
    load.set_path(path);
    ASSERT_TRUE(Operate(load));
    EXPECT_THAT(FrameNames(*Service().curPre), ElementsAre("1_2", "1_10", "2_1"));
    EXPECT_EQ(Service().curFrame.fname(), "1_2");
    const AnimModel& model = AnimModel::Instance();
    EXPECT_EQ(model.animBeginFrame, 36);
    EXPECT_EQ(model.animPlayFrame, 36);
    EXPECT_EQ(model.animEndFrame, 72);
    EXPECT_EQ(model.animStopFrame, 72);
    // A range past the frames that the timeline reaches is held to them.
    pb::DIYPreposing far = preset;
    far.set_pid("prepose_far");
    for (pb::DIYFrame& frame : *far.mutable_frames()) {
        frame.set_animbegintime(-1);
        frame.set_animendtime(1e9f);
    }
    Operation loadFar = load;
    loadFar.set_pid(far.pid());
    loadFar.set_path(DataPath("prepose_far.kvm"));
    ASSERT_TRUE(ProtocalTools::WriteMsgToFile(loadFar.path(), far));
    ASSERT_TRUE(Operate(loadFar));
    EXPECT_EQ(std::pair(model.animBeginFrame, model.animEndFrame), std::pair(0, AnimModel::kLastFrame));
    ASSERT_TRUE(Operate(load));

    // A preset that cannot be loaded is not answered and changes nothing: the one before stays current and takes the
    // next edits.
    const Shared<pb::DIYPreposing> before = Service().curPre;
    load.set_pid("missing");
    load.set_path(DataPath("missing.kvm"));
    EXPECT_EQ(Operate(load), std::nullopt);
    EXPECT_FALSE(TakeErrors().empty());
    EXPECT_EQ(Service().curPre, before);
    EXPECT_EQ(Service().curFrame.fname(), "1_2");
    EXPECT_TRUE(Operate(Operation::AddPose, "prepose_9", "3_1"));
    EXPECT_TRUE(Operate(Operation::ChangePreName, "prepose_9", "", "Nine"));
    const pb::DIYPreposing stored = Stored("prepose_9");
    EXPECT_EQ(stored.pname(), "Nine");
    EXPECT_THAT(FrameNames(stored), ElementsAre("1_2", "1_10", "2_1", "3_1"));
}

TEST_F(Presets, TheLibraryPresetBuildsItsFirstFrameAndSwitchesToTheNext) {
    pb::LoadAsset assets;
    for (const char* id : {"pro_box", "pro_sphere"}) {
        pb::AssetItem& item = *assets.add_list();
        item.set_id(id);
        item.set_path(LibraryPath(std::string("pro/") + id));
    }
    Send(assets);
    Await(pb::Command::LoadAssetFinished);

    Operation load;
    load.set_opertype(Operation::Load);
    load.set_pid("prepose_blocks");
    load.set_path(LibraryPath("preposing/pre/prepose_blocks"));
    ASSERT_TRUE(Operate(load));
    EXPECT_THAT(FrameNames(*Service().curPre), ElementsAre("1_1", "1_2"));
    const auto ball = [] {
        for (const Ref<ArchiveBase>& object : Ring::Get().Collect<ArchiveBase>()) {
            if (object->id == "pro_sphere") return object;
        }
        return Ref<ArchiveBase>();
    };
    ASSERT_TRUE(ball());
    EXPECT_THAT(ball()->GetTransform().Position(), IsNear(Vec3{0.8f, 0, 0}));
    const Ref<ArchiveBase> staged = ball();

    Operate(Operation::PlayPose, "prepose_blocks", "1_2");
    EXPECT_EQ(ball(), staged);
    EXPECT_THAT(staged->GetTransform().Position(), IsNear(Vec3{0, 1, 0}));
}

TEST_F(Presets, TheConfigurationCarriesOriginIndexesAndSlidersBackByPosition) {
    AddProp();
    Operate(Operation::Save);
    pb::DIYFrame& frame = *Service().curPre->mutable_frames(0);
    pb::ArchiveNode& constraint = *frame.add_nodes();
    constraint.set_type(pb::Constraint);
    pb::ConstraintInfo info;
    info.set_targetindex(7);
    pb::ConstraintNode& parent = *info.add_nodes();
    parent.set_csttype(pb::CstParent);
    parent.add_sliders()->set_cstindex(8);
    constraint.mutable_ext()->PackFrom(info);
    Service().SavaConfig();
    const fs::path config = File("prepose_1").parent_path() / "配置数据.json";
    ASSERT_TRUE(fs::exists(config));

    // The author edits the file: new origin indexes, and a second source.
    auto record = nlohmann::json::parse(ReadTextFile(config));
    record["frames"][0]["nodes"][0]["originIndex"] = 31;
    record["frames"][0]["nodes"].back()["cst"]["nodes"][0]["sliders"].push_back(
        {{"cstIndex", 9}, {"cstName", "hand"}, {"boneName", "LeftHand"}});
    WriteFile(config, record.dump());
    Service().LoadConfig();
    const pb::DIYFrame& loaded = Service().curPre->frames(0);
    EXPECT_EQ(loaded.nodes(0).traninfo().originindex(), 31);
    const auto sliders = ExtensionOf<pb::ConstraintInfo>(loaded.nodes(loaded.nodes_size() - 1))->nodes(0).sliders();
    ASSERT_EQ(sliders.size(), 2);
    EXPECT_EQ(sliders[1].cstindex(), 9);
    EXPECT_EQ(sliders[1].bonename(), "LeftHand");
    EXPECT_EQ(sliders[1].value(), 100);

    // A damaged file changes nothing.
    const std::string before = Service().curPre->SerializeAsString();
    WriteFile(config, "{\"frames\": [{\"nodes\": [{}]}]}");
    Service().LoadConfig();
    EXPECT_EQ(Service().curPre->SerializeAsString(), before);
    EXPECT_FALSE(TakeErrors().empty());

    // So does a file that was never written, which is no fault.
    fs::remove(config);
    Service().LoadConfig();
    EXPECT_EQ(Service().curPre->SerializeAsString(), before);
    EXPECT_THAT(TakeErrors(), testing::IsEmpty());
}

TEST_F(Presets, APageForTheMaskRatioIsFittedToTheScreen) {
    // A 3:4 mask on the 540 by 960 portrait screen: 540 by 720, then at most 82 per cent of the width.
    Service().SendOpenPainting(4, 3);
    RunFrames(2);
    const auto& page = World::Com<PaintingCom>()->GetOpenPainting();
    ASSERT_TRUE(page);
    EXPECT_NEAR(page->pagesize().width(), 442.8f, 0.01f);
    EXPECT_NEAR(page->pagesize().height(), 590.4f, 0.01f);
    EXPECT_FALSE(page->isneedblend());

    // The same screen at a tablet's size fits the page by the tablet's rule.
    Screen::Get().dpi = 96;
    const Rect tablet = ResizePagesize(540, 720, {540, 960, true});
    ASSERT_NE(tablet.width, ResizePagesize(540, 720, {540, 960, false}).width);
    Service().SendOpenPainting(4, 3);
    RunFrames(2);
    EXPECT_NEAR(World::Com<PaintingCom>()->GetOpenPainting()->pagesize().width(), tablet.width, 0.01f);
}

/// One frame "1_1" in which "ch_a" (origin 11) holds "pro_cup" (origin 12) at its right hand, through a parent
/// constraint whose second source (99) is not in the frame, and which also has a position constraint.
pb::DIYPreposing LinkedPreset() {
    pb::DIYPreposing preset;
    preset.set_pid("prepose_links");
    pb::DIYFrame& frame = *preset.add_frames();
    frame.set_fname("1_1");
    for (const auto& [id, origin] : {std::pair{"ch_a", 11}, {"pro_cup", 12}}) {
        pb::ArchiveNode& node = *frame.add_nodes();
        node.set_id(id);
        node.mutable_traninfo()->set_originindex(origin);
    }
    pb::ArchiveNode& constraint = *frame.add_nodes();
    constraint.set_type(pb::Constraint);
    pb::ConstraintInfo info;
    info.set_targetindex(12);
    pb::ConstraintNode& parent = *info.add_nodes();
    parent.set_csttype(pb::CstParent);
    for (const int source : {11, 99}) {
        pb::ConstraintSlider& slider = *parent.add_sliders();
        slider.set_cstindex(source);
        slider.set_bonename("RightHand");
    }
    info.add_nodes()->set_csttype(pb::CstPos);
    constraint.mutable_ext()->PackFrom(info);
    return preset;
}

TEST(PresetLinks, NameEachParentSourceWithItsTargetAndSkipThoseNotInTheFrame) {
    const auto links = PreposingTools::GetCst(LinkedPreset());
    ASSERT_EQ(links.size(), 1u);
    EXPECT_THAT(links.at("1_1"), ElementsAre("ch_a_11&RightHand&pro_cup_12"));
}

TEST_F(Presets, TheLinksAreWrittenBesideThePoseTableOfTheLibrarysPose) {
    std::vector<std::string> tips;
    EventManager::AddEventListener(UIEvent::IMMEDIATE_COMMAND, [&](std::string tip) { tips.push_back(tip); });
    LabAssetsTools::GetTables().assetsTree.emplace();
    (*LabAssetsTools::GetTables().assetsTree)["kuvolab/android/pose/base/"] = {"pose_7.kvb"};
    Service().curPre = std::make_shared<pb::DIYPreposing>(LinkedPreset());
    const fs::path folder = dataFolder.Path() / "assets/Project/pose/base/pose_7";

    // No name, the field's prompt, or an id that the library lacks: nowhere to write.
    for (const char* name : {"", "输入分镜名称", "pose_8"}) Service().OnSaveCst(name);
    EXPECT_THAT(tips, ElementsAre("未找到这个名称对应的路径 ", "未找到这个名称对应的路径 输入分镜名称",
                                  "未找到这个名称对应的路径 pose_8"));
    // The pose's own table must be there already.
    Service().OnSaveCst("pose_7");
    EXPECT_THAT(TakeErrors(), ElementsAre(testing::HasSubstr("本地不存在该Pose文件 ：")));
    EXPECT_FALSE(fs::exists(folder));

    fs::create_directories(folder);
    WriteFile(folder / "pose_7.xlsx", "old table");
    tips.clear();
    Service().OnSaveCst("pose_7");
    EXPECT_THAT(tips, ElementsAre("保存成功 "));
    EXPECT_EQ(nlohmann::json::parse(ReadTextFile(folder / "约束数据.xlsx")),
              nlohmann::json::parse(R"({"1_1": ["ch_a_11&RightHand&pro_cup_12"]})"));
    EXPECT_EQ(TextSheet::Read(ReadFile(folder / "pose_7.xlsx")),
              (TextSheet::Rows{{"1_1", "ch_a_11&RightHand&pro_cup_12"}}));
    EXPECT_THAT(log.TakeLines(), testing::Contains("旧数据信息：old table"));

    // The next export logs the table that this one wrote.
    Service().OnSaveCst("pose_7");
    EXPECT_THAT(log.TakeLines(), testing::Contains("旧数据信息：1_1, ch_a_11&RightHand&pro_cup_12\r\n"));
}

TEST_F(Presets, TheIdRecordListsEveryFramesMembersAndTheirConstraints) {
    Service().curPre = std::make_shared<pb::DIYPreposing>(LinkedPreset());
    MapSet(*Service().curPre->mutable_baseids(), 0, "ch_a");
    const auto record = nlohmann::json::parse(Service().GetNewPre());
    EXPECT_EQ(record["id"], "prepose_links");
    EXPECT_EQ(record["baseId"], nlohmann::json::parse(R"(["ch_a"])"));
    const auto& frame = record["frames"][0];
    EXPECT_EQ(frame["fName"], "1_1");
    EXPECT_TRUE(frame["fType"].is_null()) << "only the configuration file gives the type";
    EXPECT_EQ(frame["nodes"][0],
              nlohmann::json::parse(R"({"id": "ch_a", "originIndex": 11, "name": "", "index": 0, "cst": null})"));
    EXPECT_EQ(frame["nodes"][2]["cst"], nlohmann::json::parse(R"({"targetIndex": 12, "nodes": [
        {"cstType": "CstParent", "sliders": [{"cstIndex": 11, "cstName": "", "boneName": "RightHand"},
                                             {"cstIndex": 99, "cstName": "", "boneName": "RightHand"}]},
        {"cstType": "CstPos", "sliders": []}]})"));

    // The configuration file has the types, and neither names nor indexes.
    Service().SavaConfig();
    const auto config = nlohmann::json::parse(ReadTextFile(Service().rootPath / "prepose_links/配置数据.json"));
    EXPECT_EQ(config["frames"][0]["fType"], "Static");
    EXPECT_TRUE(config["frames"][0]["nodes"][0]["name"].is_null());
}

// A frame staged again puts its objects back, but a display layer that the user hid keeps its members out of sight:
// the layer still says hidden, and showing it brings them back.
TEST_F(Presets, MembersOfAHiddenDisplayLayerStayHiddenWhenAFrameIsStaged) {
    const Ref<ArchiveBase> box = AddProp("pro_box", {1, 0, 0});
    const Ref<ArchiveBase> figure = World::Com<AssetsCom>()
                                        ->AddActorCheckLoad("ch_mannequin", LibraryPath("ch/ch_mannequin"))
                                        ->GetComponent<ArchiveBase>();
    const Ref<ArchiveBase> sphere = AddProp("pro_sphere", {-1, 0, 0});
    Send<pb::DisplayLayerOperation>(R"({"operType": "CreateEmpty"})");
    for (const Ref<ArchiveBase>& member : {box, figure}) {
        pb::SelectObject select;
        select.set_object(member->index);
        Send(pb::Command::SelectObject, select);
        Send<pb::DisplayLayerOperation>(R"({"operType": "AddSelected", "layerID": 1})");
    }
    Send<pb::DisplayLayerOperation>(R"({"operType": "Show", "layerID": 1, "isOn": false})");
    ASSERT_FALSE(box->GetObject().IsActive());
    ASSERT_FALSE(figure->GetObject().IsActive());
    ASSERT_TRUE(Operate(Operation::Save));

    box->GetTransform().SetPosition({3, 0, 0});
    ASSERT_TRUE(Operate(Operation::PlayPose, "prepose_1", "默认"));
    EXPECT_THAT(box->GetTransform().Position(), IsNear(Vec3{1, 0, 0}));
    EXPECT_FALSE(box->GetObject().IsActive());
    EXPECT_FALSE(figure->GetObject().IsActive());
    EXPECT_TRUE(sphere->GetObject().IsActive());

    Send<pb::DisplayLayerOperation>(R"({"operType": "Show", "layerID": 1, "isOn": true})");
    EXPECT_TRUE(box->GetObject().IsActive());
    EXPECT_TRUE(figure->GetObject().IsActive());
}

TEST_F(Presets, TwoLightNodesTakeTheTwoLightMembersInRingOrder) {
    // The scene's directional light and a second one, both members of the saved frame.
    Send<pb::CreateLight>(R"({"lType": "Point"})");
    std::vector<Ref<ArchiveBase>> lights;
    for (const Ref<ArchiveBase>& object : Ring::Get().Collect<ArchiveBase>()) {
        if (object->nodeType == pb::Light) lights.push_back(object);
    }
    ASSERT_EQ(lights.size(), 2u);
    lights[0]->GetTransform().SetPosition({1, 1, 1});
    lights[1]->GetTransform().SetPosition({2, 2, 2});
    Operate(Operation::Save);
    lights[0]->GetTransform().SetPosition({5, 5, 5});
    lights[1]->GetTransform().SetPosition({6, 6, 6});

    const int count = static_cast<int>(Ring::Get().Collect<ArchiveBase>().size());
    Operate(Operation::PlayPose, "prepose_1", "默认");
    EXPECT_EQ(static_cast<int>(Ring::Get().Collect<ArchiveBase>().size()), count);
    // The nodes come in kind order; whichever light each is, it lands on one member each.
    std::set<float> xs = {lights[0]->GetTransform().Position().x, lights[1]->GetTransform().Position().x};
    EXPECT_THAT(xs, ElementsAre(1, 2));
}

TEST_F(Presets, RefreshingOriginIndexesTellsApartTheObjectsThatShareOne) {
    // A box that holds its own index as origin index, and two spheres and a light that a file gave the same one.
    const Ref<ArchiveBase> box = AddProp("pro_box"), sphere = AddProp("pro_sphere"), ball = AddProp("pro_sphere");
    const Ref<ArchiveLight> lamp = World::Com<LightCom>()->GetLightIds().front();
    box->UpdateSelfOriginIndex();
    sphere->tranInfo->set_originindex(box->index);
    ball->tranInfo->set_originindex(box->index);
    lamp->tranInfo->set_originindex(box->index);
    ASSERT_TRUE(Operate(Operation::Save));
    EXPECT_THAT(TakeErrors(), testing::Contains(testing::HasSubstr("存在相同的originIndex")));

    ASSERT_TRUE(Operate(Operation::RefreshOriginIndex));
    EXPECT_EQ(box->tranInfo->originindex(), box->index);
    EXPECT_EQ(sphere->tranInfo->originindex(), sphere->index);
    EXPECT_EQ(ball->tranInfo->originindex(), ball->index);
    EXPECT_EQ(lamp->tranInfo->originindex(), box->index) << "a light may share one";
    ASSERT_TRUE(Operate(Operation::AddPose, "prepose_1", "next"));
    EXPECT_THAT(TakeErrors(), IsEmpty());
}

TEST_F(Presets, AContentPointOfALoadedPresetShowsTheContentItIsBoundTo) {
    // A point bound to a content that moves it to x = 3, saved in the preset's frame with the content.
    Point3DCom& points = *World::Com<Point3DCom>();
    pb::Point3DExt start, next;
    start.mutable_position()->set_x(1);
    next.mutable_position()->set_x(3);
    start.set_bindcontentid("next");
    pb::KuvoContent content;
    content.set_only_id("next");
    content.set_name("next");
    *content.add_points() = next;
    points.LoadContents({content});
    points.AddPoint(start);
    Operate(Operation::Save);

    // Another document, with no contents, then the preset opened from its file.
    points.LoadContents({});
    Operation load;
    load.set_opertype(Operation::Load);
    load.set_pid("prepose_1");
    load.set_path(File("prepose_1").string());
    ASSERT_TRUE(Operate(load));

    const std::vector<Ref<ArchivePoint>> shown = points.GetCurrentPoints();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_FLOAT_EQ(shown[0]->GetTransform().Position().x, 1);
    points.PlayPoint(*shown[0]);
    RunUntil([&] { return !points.IsPlaying(*shown[0]); });
    const std::vector<Ref<ArchivePoint>> after = points.GetCurrentPoints();
    ASSERT_EQ(after.size(), 1u);
    EXPECT_FLOAT_EQ(after[0]->GetTransform().Position().x, 3);
}

// A preset staged in place of a document takes the document's sounds away with its objects: they would otherwise play
// in the preset's animated shots and come along into the work made from it. Staging another frame of the preset keeps
// the sounds that are there.
TEST_F(Presets, AFrameBuiltInPlaceOfADocumentLeavesNoneOfItsSounds) {
    AddProp();
    ASSERT_TRUE(Operate(Operation::Save));
    ASSERT_TRUE(Operate(Operation::AddPose, "prepose_1", "second"));
    const auto addSound = [this] {
        const std::string path = DataPath("voice.wav");
        WriteSound(path);
        pb::TimelineClipOperation add;
        add.set_opertype(pb::TimelineClipOperation::Add);
        add.set_objindex(-1);
        add.set_tracktype(pb::SoundTrack);
        add.mutable_clipdata()->set_clipname("voice");
        add.mutable_clipdata()->set_end(1);
        pb::AudioClipExt sound;
        sound.set_clippath(path);
        add.mutable_clipdata()->mutable_clipdata()->PackFrom(sound);
        Send(add);
        RunFrames(3);
    };
    const auto sounds = [] { return World::Com<TimeLineCom>()->HasTrack(-1, pb::SoundTrack); };
    addSound();
    ASSERT_TRUE(sounds());
    ASSERT_TRUE(Operate(Operation::PlayPose, "prepose_1", "second"));
    EXPECT_TRUE(sounds()) << "switched to another frame";

    Operation load;
    load.set_opertype(Operation::Load);
    load.set_pid("prepose_1");
    load.set_path(File("prepose_1").string());
    ASSERT_TRUE(Operate(load));
    EXPECT_FALSE(sounds()) << "built in place of the document";
    const pb::KuvoScene made = SaveScene(DataPath("made.scene"));
    for (const auto& tracks : made.timelineasset().scenetracks()) {
        for (const auto& track : tracks.value().tracks()) {
            EXPECT_NE(track.value().type(), pb::SoundTrack) << "in the work made from the preset";
        }
    }

    addSound();
    ASSERT_TRUE(Operate(Operation::ClearPoseContent, "prepose_1", "second"));
    EXPECT_FALSE(sounds()) << "cleared";
}

// The view cameras stay when a preset is built in place of a document, but the moves that the document keyed on them
// go with it: a library preset holds no camera to bring its own, and the work made from it would fly the old path.
TEST_F(Presets, TheViewCamerasKeepNoMovesOfTheDocumentThatAFrameReplaces) {
    pb::DIYPreposing preset;
    preset.set_pid("prepose_still");
    preset.add_frames()->set_fname("1_1");
    const std::string path = DataPath("prepose_still.kvm");
    ASSERT_TRUE(ProtocalTools::WriteMsgToFile(path, preset));

    const Ref<ArchiveCamera> view = CameraCom::FindCamera("c_1");
    ASSERT_TRUE(view);
    Transform& flown = view->GetTransform();
    const Ref<AnimCom> moves = AnimCom::CheckAnimation(flown);
    for (const auto& [frame, x] : {std::pair{0, 0.0f}, {24, 4.0f}}) {
        flown.SetLocalPosition({x, 1, -5});
        moves->KeyObj(0, flown, frame, ANIM_CHANEL::localPositionX);
    }
    ASSERT_TRUE(Operate(Operation::Save, "prepose_1"));
    ASSERT_TRUE(moves->SaveAnim()) << "a preset of the document keeps the moves it was saved with";

    Operation load;
    load.set_opertype(Operation::Load);
    load.set_pid("prepose_still");
    load.set_path(path);
    ASSERT_TRUE(Operate(load));
    ASSERT_EQ(CameraCom::FindCamera("c_1"), view) << "the view camera stays";
    flown.SetLocalPosition({1, 1, -5});
    AnimCom::Seek(24);
    EXPECT_FLOAT_EQ(flown.LocalPosition().x, 1) << "the document's move does not play";
    const pb::KuvoScene made = SaveScene(DataPath("made.scene"));
    for (const pb::ArchiveNode& node : made.nodes()) {
        EXPECT_FALSE(node.has_anim()) << node.name() << " in the work made from the preset";
    }

    // A frame that recorded the camera brings its moves back.
    load.set_pid("prepose_1");
    load.set_path(File("prepose_1").string());
    ASSERT_TRUE(Operate(load));
    AnimCom::Seek(24);
    EXPECT_FLOAT_EQ(CameraCom::FindCamera("c_1")->GetTransform().LocalPosition().x, 4);
}
}  // namespace
}  // namespace Kuvo3
