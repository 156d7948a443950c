// The pages that the assist row opens besides its own: paths, winds, events and shots, and the way to the template
// editor.

#include <gmock/gmock.h>

#include "animation/keys/anim_com.h"
#include "animation/points/point3d_com.h"
#include "common/utils/names.h"
#include "core/world/world.h"
#include "devtools/host/ui_probe.h"
#include "platform/canvas/text_input.h"
#include "platform/input/input.h"
#include "platform/rendering/camera.h"
#include "render/layers/layer_com.h"
#include "scene/paths/archive_path.h"
#include "scene/points/archive_point.h"
#include "scene/wind/archive_wind.h"
#include "ui/editor_keys.h"
#include "ui/pages/assist/assist_pages.h"
#include "ui/pages/page_rows.h"
#include "ui/pages/page_test.h"
#include "ui/widgets/composites/text_widgets.h"

namespace Kuvo3 {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// Short names for the two button states that the checks below compare with.
constexpr ButtonState kOff = ButtonState::UnSelected, kOn = ButtonState::Selected;

// Drives the tool pages as a user would: the constructor opens the category, so each test starts
// with its tools ready to tap. A test then compares the labels and states of the rows, the
// commands gathered in `queued`, and the world itself. Clearing `queued` before a step makes sure
// that a command found afterwards came from that step.
class ToolPages : public PageTest {
protected:
    ToolPages() { TapCategory("辅助工具"); }

    /// Makes a path through the page and waits for it.
    int NewPath() {
        // Counted before the tap, so that the wait also works when paths exist already: with one
        // in the ring, it ends at two.
        const size_t before = Ring::Get().Collect<ArchivePath>().size();
        Tap("新建路径");
        RunUntil([before] { return Ring::Get().Collect<ArchivePath>().size() > before; }, "the path");
        // Callers read the rows as soon as this returns, so the page gets a little time after the
        // path has appeared in the ring.
        RunSeconds(0.1);
        // Takes the last path collected as the new one.
        return Ring::Get().Collect<ArchivePath>().back()->index;
    }
    /// Taps the name field of row 3, which selects its text, types over it and ends the edit with Return.
    void FillInput(std::string_view text) {
        // A missing row or an empty list of combines throws here, which ends the test with a clear
        // message instead of a null dereference.
        const Ref<KuvoLab::ButtonGroup> row = Bar().BottomRow(3);
        if (!row || !row->combinesList) throw Error("Row 3 holds no input");
        for (const Ref<BaseButtonCombine>& combine : *row->combinesList) {
            // The cast gives null for other kinds of combine, so the first input area in the row
            // is the one filled.
            if (const auto input = combine.As<KuvoLab::InputArea>()) {
                KuvoLab::UiProbe::FeedTap(input->inputField->GetComponent<RectTransform>()->WorldRect().Center());
                RunFrames(2);
                // Typing replaces the selected text, but typing nothing would leave it there.
                // Backspace deletes the selection instead.
                if (text.empty()) {
                    Input::FeedKey(Key::Backspace, true);
                    Input::FeedKey(Key::Backspace, false);
                    RunFrames();
                } else {
                    Type(text);
                }
                // Pressed and released, so that the key does not stay down for the next step.
                Input::FeedKey(Key::Return, true);
                Input::FeedKey(Key::Return, false);
                RunFrames(2);
                return;
            }
        }
        throw Error("Row 3 holds no input");
    }
};

// ---- Paths

TEST_F(ToolPages, ANewPathIsChosenAndTakesPoints) {
    Tap("路径");
    EXPECT_THAT(Labels(2), ElementsAre("新建路径", "新建\n路径点", "编辑\n路径点", "回退\n路径点"));
    EXPECT_TRUE(Labels(3).empty()) << "no path yet";

    const int path = NewPath();
    EXPECT_EQ(LastQueued<pb::OperPath>().opertype(), pb::OperPath::Create);
    // Adding points is on straight after the creation, without a tap on its button.
    EXPECT_EQ(StateOf(2, "新建\n路径点"), kOn);
    ASSERT_EQ(Labels(3).size(), 1u);
    EXPECT_EQ(Labels(3)[0], KuvoStringUtils::GetArchiveNodeName(*Ring::Get().Collect<ArchivePath>().back()));
    EXPECT_EQ(States(3)[0], kOn);

    queued.clear();
    Tap("回退\n路径点");
    EXPECT_EQ(LastQueued<pb::OperPath>().opertype(), pb::OperPath::Rollback);
    EXPECT_EQ(LastQueued<pb::OperPath>().index(), path);
}

TEST_F(ToolPages, ThePathRowOfTheTopMenuActsOnTheSelectedPath) {
    Tap("路径");
    const int first = NewPath();
    const int second = NewPath();
    // Choose the first from the list, then select the second as the outliner does.
    Tap(Labels(3)[0]);
    EXPECT_EQ(LastQueued<pb::OperPath>().opertype(), pb::OperPath::Select);
    EXPECT_EQ(LastQueued<pb::OperPath>().index(), first);
    // The list was last used for the first path, while the selection is now the second. The two
    // differ on purpose: the indices checked below show which of them the top menu follows.
    Select(second);

    queued.clear();
    Tap("修改路径");
    Tap("添加节点");
    EXPECT_EQ(LastQueued<pb::OperPath>().opertype(), pb::OperPath::SetAddPoint);
    EXPECT_EQ(LastQueued<pb::OperPath>().index(), second);
    Tap("删除", 2);  // The top menu's own delete comes first.
    EXPECT_EQ(LastQueued<pb::DelObject>().object(), second);
    RunFrames(3);
    EXPECT_FALSE(Ring::Get().GetGoEntity(second));
    // The first path, though last chosen in the list, must survive the delete.
    EXPECT_TRUE(Ring::Get().GetGoEntity(first));
}

// ---- Wind

TEST_F(ToolPages, ANewAreaWindIsListedWithItsRange) {
    Tap("风");
    EXPECT_THAT(Labels(2), ElementsAre("新建全局", "新建区域"));
    Tap("新建区域");
    // Kept in a variable because `info` below refers into it.
    const auto create = LastQueued<pb::OperWind>();
    EXPECT_EQ(create.opertype(), pb::OperWind::Create);
    const pb::WindInfo& info = create.winfo();
    EXPECT_TRUE(info.ison());
    EXPECT_EQ(info.wtype(), pb::WindInfo::Area);
    EXPECT_EQ(std::tuple(info.intensity(), info.turbulence(), info.frequency(), info.xdir(), info.ydir()),
              std::tuple(50, 50, 50, 0, 0));
    EXPECT_EQ(info.stype(), pb::WindInfo::Sphere);
    EXPECT_EQ(info.arearadius(), 10);
    EXPECT_EQ(info.dtype(), pb::WindInfo::OneDir);
    RunSeconds(0.1);
    EXPECT_THAT(Labels(2), ElementsAre("新建全局", "新建区域", "区域风"));

    Tap("区域风");
    // Each value stands as a label of its own after its name: one switch and six name and value
    // pairs make 13 labels.
    EXPECT_THAT(Labels(3), ElementsAre("总开关", "强度", "50", "幅度", "50", "频率", "50", "X轴角度", "0", "Y轴角度",
                                       "0", "范围", "10"));
    EXPECT_EQ(StateOf(3, "总开关"), kOn);
    queued.clear();
    Tap("总开关");
    const auto update = LastQueued<pb::OperWind>();
    EXPECT_EQ(update.opertype(), pb::OperWind::SetData);
    // The command names the wind by its index in the ring, not by its place in row 2.
    EXPECT_EQ(update.optindex(), Ring::Get().Collect<ArchiveWind>().back()->index);
    EXPECT_FALSE(update.winfo().ison());
    EXPECT_EQ(update.winfo().arearadius(), 10) << "the whole copy goes out";
}

// Scaling the zone with the gizmo changes the stored range; the next edit on the page must not set it back.
TEST_F(ToolPages, AnEditKeepsTheRangeTheZoneWasScaledTo) {
    Tap("风");
    Tap("新建区域");
    RunSeconds(0.1);
    Tap("区域风");
    const Ref<ArchiveWind> wind = Ring::Get().Collect<ArchiveWind>().back();
    // A changed copy is handed to the wind directly, past the page, whose row was opened while the
    // range was still 10.
    pb::WindInfo scaled = wind->wInfo;
    scaled.set_arearadius(20);
    wind->UpdateWindInfo(scaled);
    queued.clear();
    Tap("总开关");
    EXPECT_FALSE(LastQueued<pb::OperWind>().winfo().ison());
    // A page that sent the values it had read on opening would send 10 here and undo the scaling.
    EXPECT_EQ(LastQueued<pb::OperWind>().winfo().arearadius(), 20);
}

TEST_F(ToolPages, AGlobalWindHasNoRange) {
    Tap("风");
    Tap("新建全局");
    RunSeconds(0.1);
    Tap("全局风");
    // The 13 labels of an area wind less the range's name and value.
    EXPECT_EQ(Labels(3).size(), 11u);
    EXPECT_FALSE(Button(3, "范围"));
}

// ---- Events and shots

TEST_F(ToolPages, ANewEventStandsBeforeTheCameraInTheColourOfItsKind) {
    Tap("当前事件");
    EXPECT_THAT(Labels(2), ElementsAre("添加事件"));
    Tap("添加事件");
    EXPECT_THAT(Labels(3), ElementsAre("单次事件", "切换事件", "驱动事件"));
    Tap("切换事件");
    EXPECT_THAT(Labels(2), ElementsAre("添加事件", "事件0"));
    const std::vector<Ref<ArchivePoint>> points = World::Com<Point3DCom>()->GetCurrentPoints();
    ASSERT_EQ(points.size(), 1u);
    const pb::Point3DExt& data = points[0]->pointData;
    EXPECT_EQ(data.pointtype(), pb::Point3DExt::Switch);
    // The first event has index 0, which is also the number in its label.
    EXPECT_EQ(data.index(), 0);
    EXPECT_EQ(std::tuple(data.color().r(), data.color().g(), data.color().b()), std::tuple(255, 0, 0));
    const Transform& eye = World::Com<LayerCom>()->mainCamera()->GetTransform();
    // Three units from the main camera along its view: an eye at x 1, z 2 that looks along +z
    // expects x 1, z 5.
    const Vec3 ahead = eye.Position() + 3.0f * eye.Forward();
    EXPECT_NEAR(data.position().x(), ahead.x, 1e-3);
    EXPECT_NEAR(data.position().z(), ahead.z, 1e-3);

    Tap("事件0");
    EXPECT_THAT(Labels(3), ElementsAre("播放", "绑定对象", "绑定分镜", "删除"));
    Tap("删除");
    RunFrames(2);
    EXPECT_TRUE(World::Com<Point3DCom>()->GetCurrentPoints().empty());
    EXPECT_THAT(Labels(2), ElementsAre("添加事件")) << "the deleted event is no longer offered";
    EXPECT_THAT(Labels(3), IsEmpty()) << "nor are its actions";
}

TEST_F(ToolPages, AnEventBindsAnimatedObjectsAndOneShot) {
    const int box = AddBox();
    // Done before the page opens, since the list of objects to bind is expected to offer the box
    // as an animated one.
    AnimCom::CheckAnimation(Ring::Get().GetGoEntity(box)->GetObject().GetTransform());
    // Two shots, so that the check can tell the bound one from the other.
    World::Com<Point3DCom>()->AddContent("甲");
    World::Com<Point3DCom>()->AddContent("乙");
    TapRow(1, "当前事件");
    TapRow(2, "添加事件");
    TapRow(3, "单次事件");
    TapRow(2, "事件0");
    TapRow(3, "绑定对象");
    EXPECT_THAT(Labels(4), ElementsAre("添加绑定"));
    TapRow(4, "添加绑定");
    const std::string name =
        KuvoStringUtils::GetArchiveNodeName(*Ring::Get().GetGoEntity(box)->GetObject().GetComponent<ArchiveBase>());
    ASSERT_TRUE(Button(6, name)) << "the animated box is offered";
    TapRow(6, name);
    EXPECT_THAT(Labels(4), ElementsAre("添加绑定", "对象0"));
    TapRow(4, "对象0");
    EXPECT_THAT(Labels(5), ElementsAre("更新", "解绑"));
    TapRow(5, "更新");
    EXPECT_THAT(Labels(4), ElementsAre("添加绑定", "对象0"));
    // Row 5 is still open after the update, so the object need not be chosen again.
    TapRow(5, "解绑");
    EXPECT_THAT(Labels(4), ElementsAre("添加绑定"));

    TapRow(3, "绑定分镜");
    EXPECT_THAT(Labels(4), ElementsAre("甲", "乙"));
    TapRow(4, "乙");
    EXPECT_EQ(World::Com<Point3DCom>()->GetCurrentPoints()[0]->pointData.bindcontentid(), "乙");
    // Row 4 is already open, so the first tap closes it and the second opens it afresh. The states
    // then have to come from the stored binding, not from the tap on the shot.
    TapRow(3, "绑定分镜");
    TapRow(3, "绑定分镜");
    EXPECT_EQ(StateOf(4, "乙"), kOn);
    EXPECT_EQ(StateOf(4, "甲"), kOff);
}

TEST_F(ToolPages, ShotNamesAreTakenAsTypedOnceAndRefusedWhenEmptyOrTooLong) {
    Tap("分镜");
    Tap("添加分镜");
    const std::vector<std::string> row = Labels(3);
    // The name field shows no label, so the confirm button is the only one listed.
    ASSERT_EQ(row.size(), 1u);
    EXPECT_EQ(Labels(3)[0], "确定");

    FillInput("第一镜");
    Tap("确定");
    EXPECT_THAT(Labels(2), ElementsAre("添加分镜", "第一镜"));
    Tap("添加分镜");
    FillInput("第一镜");
    Tap("确定");
    // The second confirm with the same name adds nothing.
    EXPECT_EQ(World::Com<Point3DCom>()->GetContentDatas().size(), 1u) << "one shot per name";

    Tap("添加分镜");
    FillInput("");
    Tap("确定");
    EXPECT_EQ(LastMessage(), "请输入分镜名称");
    // One character over the limit, in plain ASCII, so that bytes and characters count the same.
    std::string tooLong(KuvoLab::BMAssistEventInfo::kMaxNameLength + 1, 'a');
    // The refused empty name left the row open, so the field can be filled again. This time ending
    // the edit is enough to bring the message, without a tap on confirm.
    FillInput(tooLong);
    EXPECT_THAT(LastMessage(), testing::HasSubstr("分镜名称不能超过"));
    // Neither refused name has become a shot.
    EXPECT_EQ(World::Com<Point3DCom>()->GetContentDatas().size(), 1u);

    Tap("第一镜");
    EXPECT_THAT(Labels(3), ElementsAre("加载", "保存当前", "删除"));
    Tap("删除");
    EXPECT_TRUE(World::Com<Point3DCom>()->GetContentDatas().empty());
    EXPECT_THAT(Labels(2), ElementsAre("添加分镜")) << "the deleted shot is no longer offered";
    EXPECT_THAT(Labels(3), IsEmpty());
}

// ---- The template editor

TEST_F(ToolPages, TheTemplateEditorIsShownAndHiddenWithoutACommand) {
    std::vector<bool> shown;
    // Records each request in order, so the check covers both the values and how many came.
    EventManager::AddEventListener(UIEvent::SHOW_PROPOSIGN_EDIT_VIEW,
                                   [&shown](const bool& on) { shown.push_back(on); });
    queued.clear();
    // Posts the click events themselves, with the button's label as the payload, instead of
    // tapping.
    for (const bool on : {true, false}) {
        EventManager::Post(KuvoLab::PageRows::Clicks(KuvoLab::BMPrePosingInfo::evtKey), on,
                           std::any(std::string("模板编辑")));
    }
    // Another label under the same key must not reach the listener: a third entry in `shown` would
    // fail the check below.
    EventManager::Post(KuvoLab::PageRows::Clicks(KuvoLab::BMPrePosingInfo::evtKey), true,
                       std::any(std::string("场景工具")));
    EXPECT_THAT(shown, ElementsAre(true, false));
    TakeErrors();  // The editor itself is made elsewhere.
    EXPECT_THAT(queued, IsEmpty());
}

}  // namespace
}  // namespace Kuvo3
