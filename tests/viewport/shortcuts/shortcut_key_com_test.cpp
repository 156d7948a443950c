/*
 * Drives the editor's keyboard shortcuts by feeding raw key states to the input layer and running
 * frames, then checks what changed in the scene, the gizmo, the posted events and the received
 * messages. Most strokes go through `Press`, which has the modifiers down before the other keys
 * arrive. Keys that need editor panels are checked against recording components that write to one
 * static list, which a test clears before it reads it. The tests also pin down when a key must not
 * act: during text entry, under the wrong modifiers, or when an earlier key of the table goes down
 * in the same frame.
 */
#include "viewport/shortcuts/shortcut_key_com.h"

#include "actor/rig/limits/rotation_display.h"
#include "animation/keys/anim_com.h"
#include "common/models/anim_model.h"
#include "core/events/event_manager.h"
#include "core/events/ui_event.h"
#include "platform/canvas/canvas.h"
#include "platform/canvas/picture.h"
#include "platform/canvas/text.h"
#include "platform/canvas/text_input.h"
#include "platform/device/screen.h"
#include "platform/rendering/camera.h"
#include "platform/rendering/renderer.h"
#include "render/layers/layer_com.h"
#include "scene/behaviours/test_blend_shape.h"
#include "scene/cameras/archive_camera.h"
#include "scene/lights/archive_light.h"
#include "support/posing_test.h"
#include "viewport/cameras/camera_com.h"
#include "viewport/gizmo/model_subline_com.h"
#include "viewport/shortcuts/editor_panels.h"

namespace Kuvo3 {
namespace {

class Shortcuts : public PosingTest {
protected:
    // Both events land in one vector in the order they arrive, a timeline update as text such as
    // `frame 6`. A single comparison then checks content, order and that neither event was posted
    // more often than expected.
    Shortcuts() {
        EventManager::AddEventListener(ShortcutKeyCom::SHOTCUTKEY_EVENT, this,
                                       [this](const std::string& text) { posted.push_back(text); });
        EventManager::AddEventListener(UIEvent::TIME_LINE_PANEL_UPDATE, this,
                                       [this](int frame) { posted.push_back(fmt::format("frame {}", frame)); });
    }

    /// Holds the modifiers, presses the keys in one frame, lets go of everything and runs a frame more for the
    /// queued commands.
    void Press(std::initializer_list<Key> modifiers, std::initializer_list<Key> keys) {
        for (const Key key : modifiers) Input::FeedKey(key, true);
        RunFrames();
        for (const Key key : keys) Input::FeedKey(key, true);
        RunFrames();
        // Only what this call was given is released, so a modifier that the caller holds stays
        // down across it.
        for (const auto& list : {modifiers, keys}) {
            for (const Key key : list) Input::FeedKey(key, false);
        }
        RunFrames(2);
    }

    ModelSublineCom& gizmo = *World::Com<ModelSublineCom>();
    std::vector<std::string> posted;
};

// Up steps from Big to Centre to Little and wraps to Big; down walks the same ring the other way.
// The six rows take every size in both directions, so a missing wrap at either end fails.
TEST(ShortcutSizes, SizesCycleBothWays) {
    constexpr int Big = pb::OptSublineSizeType::Big, Centre = pb::OptSublineSizeType::Centre,
                  Little = pb::OptSublineSizeType::Little;
    constexpr struct {
        int from;
        bool up;
        int to;
    } kSteps[] = {{Big, true, Centre},  {Centre, true, Little},  {Little, true, Big},
                  {Big, false, Little}, {Little, false, Centre}, {Centre, false, Big}};
    // A failure prints the starting size only; the expected size tells the direction. From Big,
    // for example, Centre means up and Little means down.
    for (const auto& step : kSteps) EXPECT_EQ(ShortcutKeyCom::NextSizeType(step.from, step.up), step.to) << step.from;
}

// Starting at Big makes the first press wrap: Shift+Equals gives Little, the step that
// `NextSizeType` takes with `up` false, and Shift+Minus wraps back to Big.
TEST_F(Shortcuts, ShiftEqualsAndMinusResizeTheGizmo) {
    Send<pb::OptSublineSizeType>(R"({"operType": "SetData", "sType": "Big"})");
    Press({Key::LeftShift}, {Key::Equals});
    EXPECT_EQ(gizmo.sublineSize.sizeType, pb::OptSublineSizeType::Little);
    Press({Key::LeftShift}, {Key::Minus});
    EXPECT_EQ(gizmo.sublineSize.sizeType, pb::OptSublineSizeType::Big);
}

TEST_F(Shortcuts, TheHeldModifiersChooseOneGroup) {
    Press({Key::LeftShift, Key::LeftAlt}, {Key::V});
    Press({Key::LeftControl, Key::LeftAlt}, {Key::V});  // The Control group, which has no V.
    // Period steps a frame under Alt alone; with Shift held as well it must post nothing.
    Press({Key::LeftShift, Key::LeftAlt}, {Key::Period});
    Press({Key::RightAlt}, {Key::Period});  // Only left-hand modifiers count: the plain group's next key.
    Press({Key::LeftAlt}, {Key::Period});
    Press({Key::LeftAlt}, {Key::Comma});
    // Both steps count from the same number, because the key posts the wanted frame and the
    // model's own frame stays put here. Had the first step moved it, the second would have posted
    // `frame` and not `frame - 1`.
    const int frame = AnimModel::Instance().TimeLine_Frame;
    EXPECT_EQ(posted, (std::vector<std::string>{"SHOTCUTKEY_KEY_SAV", fmt::format("frame {}", frame + 1),
                                                fmt::format("frame {}", frame - 1)}));
}

/// Stands for the editor's panels, and notes what the keys ask of them.
std::vector<std::string>& Asked() {
    // Built on first use and kept for the whole run, so entries outlive the test that caused them.
    // Clear it before expecting exact contents.
    static std::vector<std::string> asked;
    return asked;
}
class RecordingRuler final : public TimelineRuler {
public:
    void NextKey() override { Asked().push_back("next key"); }
    void LastKey() override { Asked().push_back("last key"); }
    void PlayOnTimelineUI(bool play) override { Asked().push_back(play ? "play" : "stop"); }
};
class RecordingMenus final : public BottomMenus {
public:
    void RefreshMainBomUISettingInfoCtrlSize() override { Asked().push_back("size shown"); }
    void RefreshMainBomUIPos() override { Asked().push_back("pivot shown"); }
};
class RecordingHarness final : public TestHarness {
public:
    void SetOpenPaintingMsgByRestart(int width, int height) override {
        Asked().push_back(fmt::format("painting {}x{}", width, height));
    }
    void SaveKuvoScene() override { Asked().push_back("test scene saved"); }
    void LoadKuvoScene() override { Asked().push_back("test scene loaded"); }
    void LoadNewScene() override { Asked().push_back("new scene"); }
    void ResetHairBone() override { Asked().push_back("hair fitted"); }
    void ResetPlayTime() override { Asked().push_back("play clock reset"); }
    void AfterWaitForOrientation() override { Asked().push_back("view mode sent again"); }
    void SetShowDebugPannel(bool show) override { Asked().push_back(fmt::format("debug mode {}", show)); }
    // Answers from a plain field, so a test can switch developer mode in the middle; B asks for
    // the hair fit only while it is true.
    bool ShowDebugPannel() const override { return debug; }
    // This call and the next leave no entry, so an expectation on `Asked()` says nothing about
    // them.
    std::vector<std::string> Get2DTestFileList(pb::OpenPainting::PaintingType) override { return {}; }
    void Set2DTestFile(pb::OpenPainting::PaintingType, const std::string&) override {}

    bool debug = false;
};

// The same eight presses run twice, first with no panel in the scene and then with all three. The
// first run must leave the list empty; the second gives seven entries, because B stays silent
// until the debug flag is set.
TEST_F(Shortcuts, KeysThatNeedTheEditorAskItsPanelsAndDoNothingWithoutThem) {
    Asked().clear();
    const auto pressAll = [this] {
        Press({}, {Key::Period});
        Press({}, {Key::Comma});
        Press({Key::LeftAlt}, {Key::V});
        Press({Key::LeftShift}, {Key::Equals});
        Press({}, {Key::Insert});
        Press({Key::LeftControl}, {Key::N});
        Press({Key::LeftControl}, {Key::S});
        Press({}, {Key::B});
    };
    pressAll();
    EXPECT_THAT(Asked(), testing::IsEmpty());

    SceneObject& editor = *SceneObject::Create("editor");
    editor.AddComponent<RecordingRuler>();
    editor.AddComponent<RecordingMenus>();
    const Ref<RecordingHarness> harness = editor.AddComponent<RecordingHarness>();
    // The expected entry is `play`, so playback is set to stopped first, whatever the first run
    // left behind.
    AnimModel::Instance().isPlaying = false;
    pressAll();
    // Order and number are both fixed, so a key that asked twice would fail too. Shift+Equals
    // gives `size shown`, Insert gives `pivot shown`, and Ctrl+N gives the painting at the current
    // screen size.
    EXPECT_THAT(Asked(), testing::ElementsAre("next key", "last key", "play", "size shown", "pivot shown",
                                              fmt::format("painting {}x{}", Screen::Get().size.x, Screen::Get().size.y),
                                              "test scene saved"))
        << "B re-fits hair only for a developer";
    Asked().clear();
    harness->debug = true;
    Press({}, {Key::B});
    EXPECT_THAT(Asked(), testing::ElementsAre("hair fitted"));
}

// The keys are first typed into a field, where they may change nothing but its text, and some of
// them are pressed again after the edit ends. The second half shows that the earlier silence came
// from the field and not from keys that do nothing in this scene.
TEST_F(Shortcuts, KeysTypedIntoAFieldAreItsText) {
    const Ref<ArchiveBase> prop = AddProp("pro_box");
    Select({prop});
    Asked().clear();
    // With debug off, B would ask for nothing anyway, and the empty list checked after typing
    // would prove nothing about it.
    SceneObject::Create("editor")->AddComponent<RecordingHarness>()->debug = true;
    // A value field in the bottom left corner of the screen.
    const Ref<RectTransform> panel = RectTransform::Create("Panel");
    panel->GetObject().AddComponent<Canvas>();
    const Ref<RectTransform> box = RectTransform::Create("Value", panel->GetTransform());
    // Zero anchors and offsets up to (200, 60) put the touch at (100, 30) in the middle of the
    // box.
    box->SetAnchors({0, 0});
    box->SetOffsets({0, 0}, {200, 60});
    box->GetObject().AddComponent<RawImage>();
    const Ref<TextInput> field = box->GetObject().AddComponent<TextInput>();
    field->label = RectTransform::Create("Label", box->GetTransform())->GetObject().AddComponent<platform::Text>();
    for (const TouchPhase phase : {TouchPhase::Began, TouchPhase::Ended}) {
        Input::FeedTouch(0, phase, {100, 30});
        RunFrames();
    }
    ASSERT_EQ(TextInput::Editing(), field);
    // The developer's aids that read keys of their own: O turns a rotation probe, C compares two meshes.
    const Ref<RotationDisplay> probe = SceneObject::Create("probe")->AddComponent<RotationDisplay>();
    probe->Axis = kRight;
    probe->Amount = 10;
    const Ref<TestBlendShape> comparer = SceneObject::Create("comparer")->AddComponent<TestBlendShape>();
    for (Ref<Renderer>* side : {&comparer->target, &comparer->targetB}) {
        // Each side gets a renderer and a mesh of its own with a single position, enough for C to
        // run its comparison and log a line.
        const Ref<MeshRenderer> renderer = SceneObject::Create()->AddComponent<MeshRenderer>();
        renderer->mesh = MakeShared<Mesh>();
        renderer->mesh->positions = {kUp};
        *side = renderer;
    }
    const auto compared = [this] {
        return std::ranges::count_if(log.TakeLines(),
                                     [](const std::string& line) { return line.starts_with("Dont Compare Count"); });
    };
    RunFrames();
    // The count is ignored on purpose: taking the lines here leaves later counts with only what is
    // logged from now on.
    compared();
    received.clear();

    // Serves both halves: the camera must still be here after F was typed as text, and more than
    // 0.01 away after F was pressed as a key.
    const Vec3 eye = World::Com<LayerCom>()->mainCamera()->GetTransform().Position();
    // A keyboard reports each stroke as a key and as the text that it makes.
    constexpr std::string_view kTyped = "45sfb7wertnmoc";
    for (const char letter : kTyped) {
        // The result is dereferenced without a check, so a character added to `kTyped` has to be
        // one that `FindKey` knows.
        const Key key = *FindKey(std::string(1, letter));
        Input::FeedKey(key, true);
        Input::FeedText(std::string(1, letter));
        RunFrames();
        Input::FeedKey(key, false);
        RunFrames(2);
    }
    // A change that builds up over several frames, such as a camera move, has time to show before
    // the state is compared.
    RunSeconds(1);
    EXPECT_EQ(field->GetText(), kTyped);
    // The typed digits are 4, 5 and 7. Digit 5 sets Material and would hide a 4 that got through,
    // but 7 comes last and would have left Xray.
    EXPECT_EQ(prop->tranInfo->visualeffect(), pb::TranInfo::Material);
    EXPECT_THAT(Asked(), testing::IsEmpty());
    EXPECT_THAT(World::Com<LayerCom>()->mainCamera()->GetTransform().Position(), IsNear(eye)) << "nothing framed";
    EXPECT_EQ(gizmo.transformType, pb::Move);
    EXPECT_FALSE(gizmo.isChangeAxis);
    EXPECT_EQ(gizmo.contrlType, ContrlType::ThreeAxis);
    EXPECT_THAT(ReceivedMethods(), testing::IsEmpty());
    EXPECT_THAT(probe->GetTransform().LocalRotation(), IsNear(Quat())) << "not turned";
    EXPECT_EQ(compared(), 0);

    // Once the edit ends, the same keys act again.
    Press({}, {Key::Return});
    ASSERT_FALSE(TextInput::Editing());
    for (const Key key : {Key::Digit4, Key::B, Key::F, Key::E, Key::T, Key::M, Key::O, Key::C}) Press({}, {key});
    RunSeconds(1);
    EXPECT_EQ(prop->tranInfo->visualeffect(), pb::TranInfo::Wireframe);
    EXPECT_THAT(Asked(), testing::ElementsAre("hair fitted"));
    EXPECT_GT(Distance(World::Com<LayerCom>()->mainCamera()->GetTransform().Position(), eye), 0.01f) << "framed";
    EXPECT_EQ(gizmo.transformType, pb::Rotate);
    EXPECT_TRUE(gizmo.isChangeAxis);
    EXPECT_EQ(gizmo.contrlType, ContrlType::SingleAxis);
    EXPECT_THAT(ReceivedMethods(), testing::Contains("SetSublineOptMode"));
    EXPECT_THAT(probe->GetTransform().LocalRotation(), testing::Not(IsNear(Quat()))) << "turned";
    // The check before the edit ended took the earlier lines, so this 1 is the single C pressed
    // since.
    EXPECT_EQ(compared(), 1);
}

TEST_F(Shortcuts, ControlZUndoesAndWithShiftOrControlYRedoesUnlessAFieldHasTheKeyboard) {
    const Ref<ArchiveBase> prop = AddProp("pro_box");
    Select({prop});
    // Two values typed into the channel box, each taken as the pointer lets go.
    for (const float value : {1, 2}) {
        Channel(Edit::SetCurValue, pb::MoveX, value);
        ReleasePointer();
    }
    const auto x = [&] { return prop->GetTransform().LocalPosition().x; };
    ASSERT_FLOAT_EQ(x(), 2);
    // Rows run in order, each from the state that the one before it left: x goes from 2 to 1, 0, 1
    // and 2, then stays at 2 for the two strokes that must not undo.
    const struct {
        const char* keys;
        std::vector<Key> modifiers;
        Key key;
        float x;
    } kSteps[] = {
        {"Ctrl+Z", {Key::LeftControl}, Key::Z, 1},
        {"Ctrl+Z again", {Key::LeftControl}, Key::Z, 0},
        {"Ctrl+Shift+Z", {Key::LeftControl, Key::LeftShift}, Key::Z, 1},
        {"Ctrl+Y", {Key::LeftControl}, Key::Y, 2},
        {"Z alone", {}, Key::Z, 2},
        {"the right Ctrl", {Key::RightControl}, Key::Z, 2},
    };
    for (const auto& step : kSteps) {
        // `Press` takes initializer lists, which a vector cannot become, so the row's modifiers
        // are held around the call instead.
        for (const Key key : step.modifiers) Input::FeedKey(key, true);
        RunFrames();
        Press({}, {step.key});
        for (const Key key : step.modifiers) Input::FeedKey(key, false);
        RunFrames();
        EXPECT_FLOAT_EQ(x(), step.x) << step.keys;
    }

    // While a field is being edited, Ctrl+Z belongs to it.
    Press({Key::LeftControl}, {Key::Z});
    // From here there is history on both sides: an undo would give 0 and a redo 2.
    ASSERT_FLOAT_EQ(x(), 1);
    const Ref<RectTransform> panel = RectTransform::Create("Panel");
    panel->GetObject().AddComponent<Canvas>();
    const Ref<RectTransform> box = RectTransform::Create("Value", panel->GetTransform());
    box->SetAnchors({0, 0});
    box->SetOffsets({0, 0}, {200, 60});
    box->GetObject().AddComponent<RawImage>();
    const Ref<TextInput> field = box->GetObject().AddComponent<TextInput>();
    field->label = RectTransform::Create("Label", box->GetTransform())->GetObject().AddComponent<platform::Text>();
    for (const TouchPhase phase : {TouchPhase::Began, TouchPhase::Ended}) {
        Input::FeedTouch(0, phase, {100, 30});
        RunFrames();
    }
    ASSERT_EQ(TextInput::Editing(), field);
    Press({Key::LeftControl}, {Key::Z});
    Press({Key::LeftControl}, {Key::Y});
    EXPECT_FLOAT_EQ(x(), 1);
}

// Insert flips `isChangeAxis`, so the flag staying false after the double press shows that S took
// the frame, although Insert was fed first. The two presses of Insert alone then flip it on and
// off, which shows that the key does work.
TEST_F(Shortcuts, OnlyTheFirstKeyOfTheTableActsInAFrame) {
    Press({}, {Key::Insert, Key::S});
    EXPECT_FALSE(gizmo.isChangeAxis) << "S comes first";
    Press({}, {Key::Insert});
    EXPECT_TRUE(gizmo.isChangeAxis);
    Press({}, {Key::Insert});
    EXPECT_FALSE(gizmo.isChangeAxis);
}

TEST_F(Shortcuts, DisplayModesSkipLightsCamerasAndTemplates) {
    const Ref<ArchiveBase> prop = AddProp("pro_box");
    Press({}, {Key::Digit4});
    EXPECT_EQ(prop->tranInfo->visualeffect(), pb::TranInfo::Wireframe);
    // The light and the camera keep Material under the very press that turned the prop to
    // Wireframe.
    EXPECT_EQ(Find<ArchiveLight>(3)->tranInfo->visualeffect(), pb::TranInfo::Material);
    EXPECT_EQ(CameraCom::FindCamera("c_1")->tranInfo->visualeffect(), pb::TranInfo::Material);
    Press({}, {Key::Digit7});
    EXPECT_EQ(prop->tranInfo->visualeffect(), pb::TranInfo::Xray);
}

// Each object's edit names it, and such an edit makes its object the selection; the key is only a look.
TEST_F(Shortcuts, DisplayModesLeaveTheSelectionAndWhatTheNextEditReaches) {
    const Ref<ArchiveBase> figure = AddFigure(), box = AddProp("pro_box", {0, 0, 0}),
                           table = AddProp("pro_table", {3, 0, 0});
    const auto x = [](const Ref<ArchiveBase>& object) { return object->GetTransform().LocalPosition().x; };
    // `shown` is checked on the table, which no case selects, so the key is seen to reach objects
    // outside the selection. `moved` is the one object that the channel edit after the key must
    // reach, or null when it must move none of the three.
    const struct {
        const char* selected;
        std::function<void()> select;
        Key key;
        pb::TranInfo::VisualEffect shown;
        const ArchiveBase* moved;
    } kCases[] = {
        {"the box, picked", [&] { Send<pb::SelectObject>(fmt::format(R"({{"object": {}}})", box->index).c_str()); },
         Key::Digit4, pb::TranInfo::Wireframe, box.Get()},
        {"a bone", [&] { Select(HumanBone::LeftUpperArm); }, Key::Digit5, pb::TranInfo::Material, nullptr},
        {"nothing", [&] { Send<pb::UnSelectObject>(R"({"object": -1})"); }, Key::Digit6,
         pb::TranInfo::MaterialWireframe, nullptr},
    };
    // Raised before each use, so the cases type 11, 12 and 13, and a later case cannot pass by
    // landing on an earlier value.
    float typed = 10;
    for (const auto& each : kCases) {
        each.select();
        RunFrames();
        // Taken as a copy, so the check after the press compares with the old list and not with
        // the live one.
        const std::vector<Shared<ObjTranInfo>> before = Selection();
        received.clear();
        Press({}, {each.key});
        EXPECT_EQ(table->tranInfo->visualeffect(), each.shown) << each.selected;
        EXPECT_EQ(Selection(), before) << each.selected;
        EXPECT_THAT(ReceivedMethods(), testing::IsEmpty()) << each.selected;

        // What a person does next reaches what they had selected, and only that.
        const std::vector<std::pair<Ref<ArchiveBase>, float>> placed = {
            {figure, x(figure)}, {box, x(box)}, {table, x(table)}};
        Channel(Edit::SetCurValue, pb::MoveX, ++typed);
        ReleasePointer();
        for (const auto& [object, was] : placed) {
            EXPECT_EQ(x(object), object.Get() == each.moved ? typed : was) << each.selected << ": " << object->index;
        }
    }

    // A host's edit that names an object still makes that object the whole selection.
    Nodes named;
    // The last case left nothing selected, so the single entry found afterwards can come only from
    // this edit, which names the table by its index.
    named.set_opertype(Nodes::SetVisualEffect);
    named.set_optvalue(pb::TranInfo::Xray);
    named.set_optindex(table->index);
    Send(named);
    ASSERT_EQ(Selection().size(), 1U);
    EXPECT_EQ(Selection().front()->transform.Get(), &table->GetTransform());
}

// Only the right eye is selected, yet both eyes must get a key, each on its own channel.
TEST_F(Shortcuts, SKeysTheSelectionAtTheCurrentFrameAndTheEyesTogether) {
    AddFigure();
    const Ref<Transform> left = rig->GetBindingNode(BonePath::LeftEye), right = rig->GetBindingNode(BonePath::RightEye);
    ASSERT_TRUE(left && right);
    // A frame other than 0 tells the current frame from the start: the keys must be at 6, and 0
    // must have none.
    AnimModel::Instance().TimeLine_Frame = 6;
    Select(*right, ObjType::FK);
    Press({}, {Key::S});
    // The spelled-out pair gives the list its element type, and the braces after it convert to
    // that type.
    for (const auto& [eye, channel] : {std::pair{left, "set_actor_eye_angle_lx"}, {right, "set_actor_eye_angle_rx"}}) {
        EXPECT_TRUE(AnimCom::HasFrame(eye, 0, channel, 6)) << channel;
        EXPECT_FALSE(AnimCom::HasFrame(eye, 0, channel, 0)) << channel;
    }
}

}  // namespace
}  // namespace Kuvo3
