// Every edit that the timeline panel, its curve editor and its track editor make to an animation, to its keys or to
// its clips, is one step of the scene's history: undone, the keys and clips are as they were; redone, as the edit left
// them.

#include <fmt/ranges.h>

#include "animation/keys/anim_com.h"
#include "animation/timeline/time_line_com.h"
#include "core/preferences/preference_setting_com.h"
#include "platform/input/input.h"
#include "ui/timeline/curve/curve_widgets.h"
#include "ui/timeline/curve/time_line_curve.h"
#include "ui/timeline/timeline_test.h"
#include "ui/widgets/buttons/common_button.h"
#include "ui/widgets/composites/group_buttons.h"

namespace Kuvo3 {
namespace {

class TimelineUndo;

struct EditCase {
    const char* name;
    void (TimelineUndo::*prepare)();  ///< What the scene holds before the edit, beyond the two keys; may be null.
    void (TimelineUndo::*edit)();

    friend void PrintTo(const EditCase& edit, std::ostream* out) { *out << edit.name; }
};

class TimelineUndo : public TimelineTest, public testing::WithParamInterface<EditCase> {
public:
    TimelineUndo() {
        PreferenceSettingCom::Values().isAutoClip = false;
        KeyX({{10, 1}, {20, 2}});
        GoTo(10);
        TakeErrors();
    }

    /// The prop's keys in every layer, and the clips of its own tracks.
    std::string Scene() const {
        const Ref<AnimCom> animation = prop->GetComponentInChildren<AnimCom>(Inactive::Include);
        std::string state;
        if (animation) {
            for (auto& [index, layer] : animation->animationLayers) {
                const std::optional<pb::KuvoAnim> keys = animation->SaveAnim(&layer.node_dict);
                state += fmt::format("layer {}: {}\n", index, keys ? keys->ShortDebugString() : "");
            }
        }
        // A track made again numbers its clips anew: they are told by their place and content.
        for (const pb::KuvoTimelineTrackType kind : {pb::AnimationTrack, pb::FaceDriveTrack}) {
            const auto track = TimeLineCom::Get()->GetTrackData(prop->index, kind);
            if (!track) continue;
            std::vector<std::string> clips;
            for (const auto& entry : track->clips()) {
                pb::KuvoTimeLineClip content = entry.value();
                content.clear_clipindex();
                clips.push_back(content.ShortDebugString());
            }
            std::ranges::sort(clips);
            state += fmt::format("track {} of {}:\n{}\n", static_cast<int>(kind), track->trackname(),
                                 fmt::join(clips, "\n"));
        }
        return state;
    }

    // ---- The panel's key tools, on the selected prop at the playhead

    void AddKey() {
        GoTo(15);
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
        GoTo(30);
        TapInPanel("粘贴帧");
        RunSeconds(0.2);
    }
    void CutAndPaste() {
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
        TapInPanel("面板样式");
        Tap("位移X");
        RunFrames(2);
        const Ref<KuvoLab::TimeLineCurve> curve = Panel()->curve;
        const auto points =
            curve->curveElementDic.find(KuvoLab::TimeLineCurve::ChannelKey(prop->index, "root", "localPosition.x"));
        ASSERT_NE(points, curve->curveElementDic.end());
        for (const auto& point : points->second) {
            if (point && point->frame == 10) TapAt(CentreOf(*point));
        }
        RunFrames(2);
        ASSERT_TRUE(curve->curElement);
    }
    void TypeAValue() {
        const Ref<KuvoLab::GroupButton> field = Panel()->curve->valueBtn;
        ASSERT_TRUE(field && !field->buttons.empty());
        TapAt(CentreOf(*field->buttons.front()));
        Type("7");
        Input::FeedKey(Key::Return, true);
        Input::FeedKey(Key::Return, false);
        RunFrames(2);
    }
    void DeleteTheTappedKey() { DeleteKey(); }
    void DragTheTappedKey() {
        const Ref<KuvoLab::TimeLineCurve> curve = Panel()->curve;
        const float frame =
            KuvoLab::TimeLine::FrameSpace() * curve->rightMain->WorldRect().width / curve->rightMain->Size().x;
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
        KeyX({{30, 3}});
        EventManager::Post(UIEvent::TIME_LINE_PANEL_REFRESH, true);
        RunSeconds(0.2);
    }
    /// A clip of the two keys, unfolded and selected in the track view.
    void AClipSelected() {
        MakeAClip();
        // On a phone the headers scroll with the frames: they are in sight at the first frame.
        GoTo(0);
        Unfold("Prop");
        GoTo(15);
        ASSERT_FALSE(Tracks().tracks.empty());
        const auto& clips = Tracks().tracks.begin()->second->clips;
        ASSERT_FALSE(clips.empty());
        TapAt(CentreOf(*clips.front()->rect));
        ASSERT_EQ(Tracks().curSelectedType, 2);
    }
    void DragTheClip() {
        const auto& clip = *Tracks().tracks.begin()->second->clips.front();
        const float frame = KuvoLab::TimeLine::FrameSpace() * clip.rect->WorldRect().width / clip.rect->Size().x;
        FingerDrag(CentreOf(*clip.rect), {{2 * frame, 0}, {2 * frame, 0}});
        RunSeconds(0.2);
    }
    void TapAndWait(const char* label) {
        Tap(label);
        RunSeconds(0.2);
    }
    void DeleteTheClip() { TapAndWait("删除片段"); }
    void SplitTheClip() { TapAndWait("分割片段"); }
    void TurnTheClipIntoKeys() { TapAndWait("生成动画"); }
    void CopyAndPasteTheClip() {
        Tap("复制片段");
        GoTo(48);
        TapAndWait("粘贴片段");
    }
    void Merge() {
        // On a phone the headers scroll with the frames: they are in sight at the first frame.
        GoTo(0);
        Unfold("Prop");
        ASSERT_FALSE(Tracks().tracks.empty());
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
    const std::string before = Scene();
    (this->*edit.edit)();
    TakeErrors();
    const std::string after = Scene();
    ASSERT_NE(after, before) << "the edit changed nothing";
    Undo();
    EXPECT_EQ(Scene(), before);
    Redo();
    EXPECT_EQ(Scene(), after);
    TakeErrors();
}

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
                    EditCase{"MergeClipsAndKeys", &TimelineUndo::AClipAndAKey, &TimelineUndo::Merge},
                    EditCase{"ClipDrag", &TimelineUndo::AClipSelected, &TimelineUndo::DragTheClip},
                    EditCase{"ClipDelete", &TimelineUndo::AClipSelected, &TimelineUndo::DeleteTheClip},
                    EditCase{"ClipSplit", &TimelineUndo::AClipSelected, &TimelineUndo::SplitTheClip},
                    EditCase{"ClipToKeys", &TimelineUndo::AClipSelected, &TimelineUndo::TurnTheClipIntoKeys},
                    EditCase{"ClipCopyAndPaste", &TimelineUndo::AClipSelected, &TimelineUndo::CopyAndPasteTheClip}),
    [](const testing::TestParamInfo<EditCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace Kuvo3
