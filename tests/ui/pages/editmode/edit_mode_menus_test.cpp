// The character edit mode driven by taps: from a new body to its parts, colours and the exit dialog.

#include <filesystem>

#include "core/world/ring.h"
#include "platform/canvas/picture.h"
#include "platform/device/folders.h"
#include "platform/humanoid/animator.h"
#include "scene/actors/archive_actor.h"
#include "ui/pages/editmode/edit_mode_test.h"
#include "ui/widgets/colour/hsv_color_board.h"
#include "viewport/cameras/camera_com.h"

namespace Kuvo3 {
namespace {

using testing::ElementsAre;

// Starts outside the edit mode, for tests that choose the body themselves or enter the stage in a
// way of their own.
class EditModeMenus : public EditModeTest {};

TEST_F(EditModeMenus, ANewBodyOpensTheStageWithItsCategories) {
    OpenNewCharacter();
    EXPECT_THAT(Labels(3),
                ElementsAre("CC基准\n男性", "CC基准\n女性", "Vriod基准\n男性", "Vriod基准\n女性", "Vriod基准\n女性2"));
    // Each tile needs an image and a texture on it; the image is tested first, so a tile without
    // one fails the check and is not read through.
    for (const auto& button : Buttons(3)) {
        const auto view = button->GetComponent<KuvoLab::BaseButtonView>();
        EXPECT_TRUE(view->image && view->image->texture) << button->GetName() << " shows its body";
    }
    EXPECT_THAT(Labels(4), ElementsAre("生成"));
    queued.clear();
    Generate();
    const auto begin = LastQueued<pb::DiyActorOperation>();
    EXPECT_EQ(begin.opertype(), pb::DiyActorOperation::BeginEdit);
    // No tile was tapped, so this is the body generated by default.
    EXPECT_EQ(begin.operstr(), "ch_vriod_002");
    EXPECT_THAT(Labels(0), ElementsAre("身体", "脸部", "皮肤", "发型", "服装", "姿势"));
    EXPECT_THAT(TopLabels(0), ElementsAre("退出编辑"));
}

TEST_F(EditModeMenus, AChosenBodyIsTheOneOnTheStageInItsOwnBuild) {
    OpenNewCharacter();
    Tap("CC基准\n男性");
    Generate();
    EXPECT_EQ(LastQueued<pb::DiyActorOperation>().operstr(), "ch_cc_001");
    EXPECT_EQ(Body()->id, "ch_cc_001");
    // Taller than the neutral body, whose hips stand at 0.893.
    const Ref<Animator> animator = Body()->GetComponentInChildren<Animator>();
    // The hips are measured in the body's own space, so the place where it stands on the stage
    // does not count.
    const Transform& root = Body()->GetTransform();
    EXPECT_GT(root.InverseTransformPoint(animator->GetBone(HumanBone::Hips)->Position()).y, 0.92f);
}

// Enters the edit mode before each test, so that a body is on the stage and the categories are in
// row 0.
class EditingABody : public EditModeTest {
protected:
    EditingABody() { EnterEditMode(); }
};

TEST_F(EditingABody, TheBodyMenuOpensItsPresetsFramesTheBodyAndShowsTheRuler) {
    queued.clear();
    Tap("身体");
    // The presets are not there at once after the tap, so the test waits for row 2 to fill.
    RunUntil([] { return !Labels(2).empty(); }, "the body's presets");
    EXPECT_THAT(Labels(1), ElementsAre("预设", "变形", "颜色", "贴图", "身高", "自制", "保存", "重置", "重置全部"));
    EXPECT_EQ(StateOf(1, "预设"), ButtonState::Selected);
    const auto box = LastQueued<pb::UpdateBoxShow>();
    EXPECT_EQ(box.stype(), pb::UpdateBoxShow::SceneObject);
    // The framing request points at the body by its index in the scene, so the view turns to this
    // object.
    EXPECT_EQ(box.index(), Body()->index);
    EXPECT_TRUE(World::Com<EditModeCom>()->heightActive);
    EXPECT_THAT(Labels(2), ElementsAre("高挑"));

    Tap("高挑");
    const auto preset = LastQueued<pb::DiyActorOperation>();
    EXPECT_EQ(preset.opertype(), pb::DiyActorOperation::SetPrefab);
    // The preset goes out as the part and its own name, joined by "_&_".
    EXPECT_EQ(preset.operstr(), "Body_&_tall");
    EXPECT_TRUE(preset.operbool());
    EXPECT_EQ(preset.ptype(), pb::DiyActorParamPrefabType::Body);

    // Another category takes the ruler away.
    Tap("脸部");
    EXPECT_FALSE(World::Com<EditModeCom>()->heightActive);
}

TEST_F(EditingABody, AColourPickedOnTheBoardGoesToTheSlotAndSpreadsWhenUniform) {
    Tap("身体");
    Tap("颜色");
    EXPECT_THAT(Labels(2), ElementsAre("颜色", "颜色", "颜色", "统一颜色", "叠加/覆盖", "颜色开关"));
    // Several buttons carry this label, one in the menu and three among the slots, so the number
    // tells which is meant.
    Tap("颜色", 1);
    RunFrames(1);  // The board reports its starting colour as it opens.
    queued.clear();
    KuvoLab::PostColorBoard({std::string("取色"), Color{1, 0.5f, 0, 1}});
    const auto picked = LastQueued<pb::DiyActorOperation>();
    EXPECT_EQ(picked.opertype(), pb::DiyActorOperation::SetMatColor);
    EXPECT_EQ(picked.ptype(), pb::DiyActorParamPrefabType::Body);
    EXPECT_EQ(picked.operstr(), "肤色");
    EXPECT_FALSE(picked.operbool());
    const pb::Color256& sent = picked.opercolor();
    // The channels are cut to whole numbers, not rounded: 0.5 * 255 = 127.5 is sent as 127.
    EXPECT_EQ(std::make_tuple(sent.r(), sent.g(), sent.b(), sent.a()), std::make_tuple(255, 127, 0, 255));

    Tap("关闭");
    RunFrames(2);
    queued.clear();
    Tap("统一颜色");
    EXPECT_EQ(LastQueued<pb::DiyActorOperation>().opertype(), pb::DiyActorOperation::UniformColor);
    RunFrames(3);
    const Color face = Body()->GetMatColor(pb::DiyActorParamPrefabType::FaceSkin, "肤色");
    // The face skin had no colour picked for it, so the body's green of 127 can be there just
    // because it was spread.
    EXPECT_EQ(ProtocalTools::Color32ToColor256(face).g(), 127) << "the face skin takes the body's colour";
}

// A drag across the board reports every step; the edit service is sent one colour a frame, and the last one.
TEST_F(EditingABody, ADraggedColourIsSentAtMostOnceAFrameAndEndsOnTheLast) {
    Tap("身体");
    Tap("颜色");
    Tap("颜色", 1);
    RunFrames(1);  // The board reports its starting colour as it opens.
    queued.clear();
    // Posts blue at 0, 0.25, 0.5, 0.75 and 1 with no frame run between them, as one quick drag
    // would.
    for (int step = 0; step < 5; ++step) KuvoLab::PostColorBoard({std::string("取色"), Color{0, 0, step / 4.0f, 1}});
    // The first colour goes out at once; the other four wait.
    EXPECT_THAT(QueuedMethods(), ElementsAre("DiyActorOperation"));
    RunFrames(2);
    EXPECT_THAT(QueuedMethods(), ElementsAre("DiyActorOperation", "DiyActorOperation"));
    // Blue 255 is the last step, 1 * 255, so the steps between were dropped and the end of the
    // drag was not.
    EXPECT_EQ(LastQueued<pb::DiyActorOperation>().opercolor().b(), 255);
}

TEST_F(EditingABody, SavingTheCharacterWritesItRestoresTheCameraMaskAndListsIt) {
    const Ref<CameraCom> cameras = World::Com<CameraCom>();
    Tap("退出编辑");
    EXPECT_THAT(TopLabels(1), ElementsAre("保存编辑", "取消编辑"));
    Tap("保存编辑");
    // Stops the test if the dialog has another number of entries, before the next line reads the
    // second one.
    ASSERT_EQ(TopLabels(2).size(), 3u);
    EXPECT_THAT(TopLabels(2)[1], "确定");
    // The last value of the tuple tells whether the frame is on: true while the dialog asks for a
    // name, and false once the save is confirmed.
    EXPECT_EQ(cameras->GetHollowOutMaskByIndex(-1), std::make_tuple(1, 1, 85.0f, true));

    FillTopInput(2, "alice");
    queued.clear();
    Tap("确定");
    const auto save = LastQueued<pb::DiyActorOperation>();
    EXPECT_EQ(save.opertype(), pb::DiyActorOperation::SaveEdit);
    EXPECT_EQ(save.operstr(), "alice");
    EXPECT_TRUE(save.operbool());
    // The frame is off before the user's scene comes back.
    EXPECT_FALSE(std::get<3>(cameras->GetHollowOutMaskByIndex(-1)));

    // The typed name becomes the file's name in the user's own folder of characters.
    const std::string file = (DataFolder() / "self/Actor/alice.bytes").string();
    // Leaving the stage takes a number of frames, so the file, the feedback and the menus are
    // looked at after the edit mode has ended.
    RunUntil([] { return !World::Com<EditModeCom>()->isEditActor; }, "the user's scene");
    RunSeconds(0.5);
    EXPECT_TRUE(std::filesystem::exists(file));
    EXPECT_THAT(feedback, testing::Contains("alice" + file + "  已完成！"));
    EXPECT_EQ(Ring::Get().Collect<ArchiveActor>().size(), 1u);
    // Checked a second time because the return of the user's scene must not switch the frame on
    // again.
    EXPECT_FALSE(std::get<3>(cameras->GetHollowOutMaskByIndex(-1)));
    EXPECT_NE(Labels(0).front(), "身体") << "the usual menus are back";

    Tap("添加角色");
    Tap("自制");
    Tap("角色列表");
    EXPECT_THAT(Labels(3), ElementsAre("alice"));
}

TEST_F(EditModeMenus, CancellingLeavesTheStageEvenWhenTheBodyNeverCame) {
    // A body the library lacks: the stage opens empty.
    pb::DiyActorOperation begin;
    begin.set_opertype(pb::DiyActorOperation::BeginEdit);
    begin.set_operstr("ch_vriod_003");
    // Queued directly instead of through the tiles, which lets the test name a body of its own
    // choice.
    Queue(begin);
    RunUntil([] { return World::Com<EditModeCom>()->isEditActor; }, "the stage");
    RunSeconds(0.5);
    TakeErrors();
    // The rest of the test has a meaning just when there is no body on the stage.
    ASSERT_FALSE(Body());
    EventManager::Post(KuvoLab::PageRows::Clicks(KuvoLab::EditModeInfo::topKey), true,
                       std::any(std::string("退出编辑")));
    RunFrames(2);
    EXPECT_THAT(TopLabels(1), ElementsAre("保存编辑", "取消编辑"));
    // With no body there is nothing to save, but cancelling must still lead out.
    EXPECT_EQ(TopStateOf(1, "保存编辑"), ButtonState::Disable);
    Tap("取消编辑");
    EXPECT_EQ(LastQueued<pb::DiyActorOperation>().opertype(), pb::DiyActorOperation::CancelEdit);
    RunUntil([] { return !World::Com<EditModeCom>()->isEditActor; }, "the user's scene");
    TakeErrors();
}

TEST_F(EditingABody, ANameTheStoreWouldRefuseIsNotSaved) {
    Tap("退出编辑");
    Tap("保存编辑");
    // The name ends up in a file path, so one that climbs a folder, is a bare dot or holds a
    // separator is refused. The last literal is the three characters a, backslash, b.
    for (const char* name : {"../x", ".", "a\\b"}) {
        // The dialog is not opened again between the names, so it has to stay open after each
        // refusal.
        FillTopInput(2, name);
        queued.clear();
        Tap("确定");
        EXPECT_THAT(QueuedMethods(), testing::IsEmpty()) << name;
    }
}

}  // namespace
}  // namespace Kuvo3

namespace Kuvo3 {
namespace {

/// The edit mode in a desktop window, drawn.
class EditModeTiles : public EditModeTest {
protected:
    // Drawing is on because the test below measures the label's ink in the picture.
    EditModeTiles() : EditModeTest(Device{{1600, 1000}, 96, Drawing::On}) { EnterEditMode(); }
};

// A part preset saved under the time stamp proposed for it lists under that name, which is far longer than its tile:
// the name ends in an ellipsis inside the tile rather than over its neighbours.
TEST_F(EditModeTiles, ASavedPresetsLongNameStaysInsideItsTile) {
    Tap("身体");
    Tap("保存");
    Tap("保存自制");
    RunSeconds(0.5);
    Tap("自制");
    RunFrames(3);
    const auto tiles = Buttons(2);
    ASSERT_EQ(tiles.size(), 1u);
    // Four digits and five groups of an underscore with two digits make 19 characters. The button
    // keeps the full name; the shortening concerns just what is drawn.
    EXPECT_THAT(tiles[0]->GetName(), testing::MatchesRegex("[0-9]{4}(_[0-9]{2}){5}"));
    const auto [inside, outside] = InkOfLabel(tiles[0], [this] { RunFrames(1); });
    EXPECT_EQ(outside, 0);
    // A label that drew nothing would also have no ink outside its tile, so some ink inside is
    // required too.
    EXPECT_GT(inside, 40) << "the beginning of the name shows";
}

}  // namespace
}  // namespace Kuvo3
