// Every edit that the timeline panel, its curve editor and its track editor make to an animation is one step of the
// scene's history: undone, the keys and clips are as they were; redone, as the edit left them.

#include "animation/keys/anim_com.h"
#include "animation/timeline/time_line_com.h"
#include "core/preferences/preference_setting_com.h"
#include "platform/input/input.h"
#include "ui/timeline/curve/curve_widgets.h"
#include "ui/timeline/curve/time_line_curve.h"
#include "ui/timeline/timeline_test.h"
#include "ui/widgets/buttons/common_button.h"
#include "ui/widgets/composites/group_buttons.h"
#include "viewport/selection/obj_select_com.h"

namespace Kuvo3 {
namespace {

// Runs each edit from a table against the scene's history and compares the scene's keys and clips,
// written out as text, before and after. The first suite does this for one prop, the second for
// two selected together. A case may prepare the scene first; its edit is then made through the
// panel, undone once and redone once, and the text must match each time. The edits are member
// functions of the fixture, so they share its prop, playhead and selection.
class TimelineUndo;

struct EditCase {
    const char* name;
    // What this does happens before the first snapshot, so it is not part of the step that is
    // undone.
    void (TimelineUndo::*prepare)();  ///< What the scene holds before the edit, beyond the two keys; may be null.
    void (TimelineUndo::*edit)();

    // GoogleTest finds this by argument and uses it to print the parameter; otherwise it would
    // print the struct's raw bytes, pointers included.
    friend void PrintTo(const EditCase& edit, std::ostream* out) { *out << edit.name; }
};

class TimelineUndo : public TimelineTest, public testing::WithParamInterface<EditCase> {
public:
    TimelineUndo() {
        PreferenceSettingCom::Values().isAutoClip = false;
        // Every case starts from x 1 on frame 10 and x 2 on frame 20, with the playhead on the
        // first key, since the key tools act there.
        KeyX({{10, 1}, {20, 2}});
        GoTo(10);
        TakeErrors();
    }

    /// The prop's keys in every layer, and the clips of its own tracks.
    std::string Scene() const {
        // An inactive component counts too. A prop without one adds no layer lines, so an edit
        // that creates its animation also shows as a change.
        const Ref<AnimCom> animation = prop->GetComponentInChildren<AnimCom>(Inactive::Include);
        std::string state;
        if (animation) {
            for (auto& [index, layer] : animation->animationLayers) {
                // A layer without keys to save still gets its line, so adding or removing an empty
                // layer changes the text.
                const std::optional<pb::KuvoAnim> keys = animation->SaveAnim(&layer.node_dict);
                state += fmt::format("layer {}: {}\n", index, keys ? keys->ShortDebugString() : "");
            }
        }
        for (const pb::KuvoTimelineTrackType kind : {pb::AnimationTrack, pb::FaceDriveTrack}) {
            if (const auto track = TimeLineCom::Get()->GetTrackData(prop->index, kind))
                state += fmt::format("track {}: {}\n", static_cast<int>(kind), track->ShortDebugString());
        }
        return state;
    }

    // ---- The panel's key tools, on the selected prop at the playhead

    void AddKey() {
        GoTo(15);
        // Between the keys x runs from 1 to 2, so 5 makes a key that differs from the curve. It is
        // set after the playhead has moved, because moving it poses the prop from its keys.
        prop->GetTransform().SetLocalPosition({5, 0, 0});
        TapInPanel("添加Key");
        RunSeconds(0.2);
    }
    void DeleteKey() {
        TapInPanel("删除帧");
        RunSeconds(0.2);
    }
    void PasteKeys() {
        TapInPanel("复制帧");
        // Frame 30 is past both keys, so the paste adds a key and overwrites none.
        GoTo(30);
        TapInPanel("粘贴帧");
        RunSeconds(0.2);
    }
    void CutAndPaste() {
        // Cut and paste count as one step together: a single undo must bring back the key on frame
        // 10 and remove the one on frame 30.
        TapInPanel("剪切帧");
        RunSeconds(0.2);
        GoTo(30);
        TapInPanel("粘贴帧");
        RunSeconds(0.2);
    }
    void TurnTangents() {
        TapInPanel("阶跃");
        RunSeconds(0.2);
    }

    // ---- The curve editor, on a tapped key of the prop's x

    void TapTheKeyAt10() {
        // The curve view has to be open with the x channel chosen before its points exist to be
        // looked up.
        TapInPanel("面板样式");
        Tap("位移X");
        RunFrames(2);
        const Ref<KuvoLab::TimeLineCurve> curve = Panel()->curve;
        const auto points =
            curve->curveElementDic.find(KuvoLab::TimeLineCurve::ChannelKey(prop->index, "root", "localPosition.x"));
        ASSERT_NE(points, curve->curveElementDic.end());
        for (const auto& point : points->second) {
            // Entries of the channel may be null, so each is tested before its frame is read.
            if (point && point->frame == 10) TapAt(CentreOf(*point));
        }
        RunFrames(2);
        ASSERT_TRUE(curve->curElement);
    }
    void TypeAValue() {
        const Ref<KuvoLab::GroupButton> field = Panel()->curve->valueBtn;
        ASSERT_TRUE(field && !field->buttons.empty());
        // Needs a key tapped beforehand, as the field edits that key. Its x is 1, so typing 7 is a
        // real change, and Return completes the entry.
        TapAt(CentreOf(*field->buttons.front()));
        Type("7");
        Input::FeedKey(Key::Return, true);
        Input::FeedKey(Key::Return, false);
        RunFrames(2);
    }
    // The panel's same button, pressed while a key of the curve is selected.
    void DeleteTheTappedKey() { DeleteKey(); }
    void DragTheTappedKey() {
        const Ref<KuvoLab::TimeLineCurve> curve = Panel()->curve;
        const float frame =
            KuvoLab::TimeLine::FrameSpace() * curve->rightMain->WorldRect().width / curve->rightMain->Size().x;
        // Three steps of one frame, scaled from the view's own units to world units, take the key
        // from frame 10 to 13, short of its neighbour on 20.
        FingerDrag(CentreOf(*curve->curElement), {{frame, 0}, {frame, 0}, {frame, 0}});
        RunFrames(2);
    }

    // ---- The track editor

    void MakeAClip() {
        OpenTracks();
        Tap("生成片段");
        RunSeconds(0.2);
    }
    /// A clip of the two keys, and a key of the base layer beside it.
    void AClipAndAKey() {
        MakeAClip();
        // Keyed after the clip has been made, so this key stays in the base layer and the merge
        // has both a clip and a loose key to join.
        KeyX({{30, 3}});
        EventManager::Post(UIEvent::TIME_LINE_PANEL_REFRESH, true);
        RunSeconds(0.2);
    }
    void Merge() {
        // On a phone the headers scroll with the frames: they are in sight at the first frame.
        GoTo(0);
        Unfold("Prop");
        ASSERT_FALSE(Tracks().tracks.empty());
        // Tapping the row's name selects the track as a whole, type 1, rather than one of its
        // clips.
        TapAt(CentreOf(*Tracks().tracks.begin()->second->view->text));
        ASSERT_EQ(Tracks().curSelectedType, 1);
        Tap("合并动画");
        RunSeconds(0.2);
    }
};

TEST_P(TimelineUndo, AnEditIsOneStepBackAndForth) {
    const EditCase& edit = GetParam();
    if (edit.prepare) (this->*edit.prepare)();
    TakeErrors();
    // Taken after the preparation, so one undo has to lead back to here and no further.
    const std::string before = Scene();
    (this->*edit.edit)();
    TakeErrors();
    const std::string after = Scene();
    // Without this, an edit that had no effect would pass both comparisons below.
    ASSERT_NE(after, before) << "the edit changed nothing";
    Undo();
    EXPECT_EQ(Scene(), before);
    Redo();
    EXPECT_EQ(Scene(), after);
    TakeErrors();
}

// Only the curve cases and the merge need preparing. The names become part of the test names, so
// they must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Edits, TimelineUndo,
    testing::Values(EditCase{"AddKey", nullptr, &TimelineUndo::AddKey},
                    EditCase{"DeleteKey", nullptr, &TimelineUndo::DeleteKey},
                    EditCase{"PasteKeys", nullptr, &TimelineUndo::PasteKeys},
                    EditCase{"CutAndPaste", nullptr, &TimelineUndo::CutAndPaste},
                    EditCase{"StepTangents", nullptr, &TimelineUndo::TurnTangents},
                    EditCase{"CurveTypedValue", &TimelineUndo::TapTheKeyAt10, &TimelineUndo::TypeAValue},
                    EditCase{"CurveDelete", &TimelineUndo::TapTheKeyAt10, &TimelineUndo::DeleteTheTappedKey},
                    EditCase{"CurveDrag", &TimelineUndo::TapTheKeyAt10, &TimelineUndo::DragTheTappedKey},
                    EditCase{"MakeClip", nullptr, &TimelineUndo::MakeAClip},
                    EditCase{"MergeClipsAndKeys", &TimelineUndo::AClipAndAKey, &TimelineUndo::Merge}),
    [](const testing::TestParamInfo<EditCase>& info) { return std::string(info.param.name); });

/// Two props selected, keyed alike: a key tool sends a command for each, and one press is one step for both.
class TimelineUndoOfTwo : public TimelineUndo {
public:
    TimelineUndoOfTwo() {
        const Ref<ArchiveProp> first = prop;
        // The base constructor has already keyed the first prop. The helpers work on `prop`, so
        // the new one takes its place while it is keyed alike.
        prop = AddProp();
        KeyX({{10, 1}, {20, 2}});
        Queue(Msg<pb::UnSelectObject>(R"({"object": -1})"));
        // Multi mode comes before the two selections, so that the second adds to the first instead
        // of replacing it.
        Queue(Msg<pb::SetSelectionMode>(R"({"mode": "Multi"})"));
        Select(first->index);
        Select(prop->index);
        // Puts the first prop back as `prop` and keeps the new one as `second`.
        second = std::exchange(prop, first);
        GoTo(10);
        TakeErrors();
    }

    std::string BothScenes() {
        std::string both = Scene();
        // Scene() reads `prop`, so the two are swapped for the second text and swapped back,
        // leaving later edits on the first prop.
        std::swap(prop, second);
        both += "second " + Scene();
        std::swap(prop, second);
        return both;
    }

    Ref<ArchiveProp> second;
};

TEST_P(TimelineUndoOfTwo, AnEditOfTwoSelectedPropsIsOneStepBackAndForth) {
    const EditCase& edit = GetParam();
    ASSERT_EQ(ObjSelectCom::Get()->selectTranList.size(), 2u);
    const std::string before = BothScenes();
    (this->*edit.edit)();
    TakeErrors();
    const std::string after = BothScenes();
    ASSERT_NE(after, before) << "the edit changed nothing";
    // An even count rather than exactly two, as a case may press more than one key tool: PasteKeys
    // copies and then pastes.
    EXPECT_EQ(KeyOperations(0).size() % 2, 0u) << "one command for each prop";
    Undo();
    // A single undo must restore both props; a step for each would leave one of them edited.
    EXPECT_EQ(BothScenes(), before);
    Redo();
    EXPECT_EQ(BothScenes(), after);
    TakeErrors();
}

// Just the key tools, which act on the whole selection. None has a preparation, and the test above
// runs none.
INSTANTIATE_TEST_SUITE_P(Edits, TimelineUndoOfTwo,
                         testing::Values(EditCase{"AddKey", nullptr, &TimelineUndo::AddKey},
                                         EditCase{"DeleteKey", nullptr, &TimelineUndo::DeleteKey},
                                         EditCase{"PasteKeys", nullptr, &TimelineUndo::PasteKeys},
                                         EditCase{"StepTangents", nullptr, &TimelineUndo::TurnTangents}),
                         [](const testing::TestParamInfo<EditCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace Kuvo3
