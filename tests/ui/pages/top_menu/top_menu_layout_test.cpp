// The top rows of each kind of selection and the rows and views that they open, upright on a phone and across on a
// tablet and a desktop window: every button lies on the screen and none covers another. With KUVO3_SCREENSHOTS set to a
// folder, the pictures are written there for a person to look at.

#include <cstdlib>

#include <gmock/gmock.h>

#include "core/events/event_manager.h"
#include "messages/Operation.pb.h"
#include "messages/Resources.pb.h"
#include "platform/assets/resources.h"
#include "platform/canvas/canvas.h"
#include "platform/canvas/rect_transform.h"
#include "scene/actors/archive_actor.h"
#include "scene/cameras/archive_camera.h"
#include "scene/lights/archive_light.h"
#include "scene/props/archive_prop.h"
#include "scene/scene_models/archive_scene.h"
#include "ui/coordinator/coordinator_test.h"
#include "ui/editor_keys.h"
#include "ui/views/debug_view.h"
#include "ui/views/menu_bar/new_kuvo_lab_view.h"
#include "ui/views/statistics_view.h"
#include "ui/widgets/buttons/common_button.h"
#include "ui/widgets/composites/group_buttons.h"
#include "ui/widgets/rows/button_group.h"

namespace Kuvo3 {
namespace {

// One screen that the whole suite runs on. `size` holds the width first, so {1080, 2340} is
// upright and {2340, 1080} lies across; `name` also goes into the picture's file name.
struct ScreenCase {
    const char* name;
    Vec2Int size;
    float dpi;
};

class TopMenuLayout : public CoordinatorTest, public testing::WithParamInterface<ScreenCase> {
protected:
    // GoogleTest sets the parameter before it constructs the fixture, so GetParam() can already
    // choose the device here.
    TopMenuLayout() : CoordinatorTest(Device{GetParam().size, GetParam().dpi, Drawing::On}) {}

    /// The screen rectangles of the buttons of every top and bottom row, those of composites included.
    static std::vector<std::pair<std::string, Rect>> RowButtons() {
        std::vector<std::pair<std::string, Rect>> found;
        KuvoLab::NewKuvoLabView& bar = *Manager()->_labView;
        Canvas::Of(bar)->Refresh();
        const auto add = [&found](const CommonButton& button) {
            // A button under a switched-off parent counts as hidden too; its rectangle would
            // otherwise be reported as covering what shows in its place.
            if (!button.GetObject().IsActiveInHierarchy()) return;
            found.emplace_back(button.GetName(), button.GetComponent<RectTransform>()->WorldRect());
        };
        for (int row = 0; row < KuvoLab::NewKuvoLabView::kRows; ++row) {
            for (const Ref<ButtonGroup>& group : {bar.TopRow(row), bar.BottomRow(row)}) {
                if (!group) continue;
                // Either list may be null, and a row may hold both. A button reached through both
                // would be gathered twice and then reported as covering itself.
                if (group->buttonList) {
                    for (const Ref<CommonButton>& button : *group->buttonList) add(*button);
                }
                if (group->combinesList) {
                    for (const Ref<KuvoLab::BaseButtonCombine>& combine : *group->combinesList) {
                        for (const Ref<CommonButton>& button :
                             combine->GetObject().GetComponentsInChildren<CommonButton>()) {
                            add(*button);
                        }
                    }
                }
            }
        }
        return found;
    }

    // Gathers the rectangles once and judges them with EXPECT, so one call reports every misplaced
    // button and still writes its picture. `what` names the state in the messages and in the file
    // name, so a label used twice on one screen overwrites the first picture.
    void ExpectTidy(std::string_view what) {
        const Rect screen{0, 0, static_cast<float>(GetParam().size.x), static_cast<float>(GetParam().size.y)};
        const std::vector<std::pair<std::string, Rect>> buttons = RowButtons();
        for (const auto& [name, rect] : buttons) {
            EXPECT_GE(rect.y, screen.y - 0.5f) << what << ": " << name;
            // Half a unit is allowed for rounding: on the 2340 high phone a lower edge at 2340.4
            // passes and one at 2341 fails. The minimum height below has no such allowance.
            EXPECT_LE(rect.Max().y, screen.Max().y + 0.5f) << what << ": " << name;
            EXPECT_GE(rect.height, 44) << what << ": " << name;
        }
        for (size_t i = 0; i < buttons.size(); ++i) {
            // Starting at i + 1 compares each pair once and no button with itself: four buttons
            // give six comparisons.
            for (size_t j = i + 1; j < buttons.size(); ++j) {
                const Rect common = buttons[i].second.Intersection(buttons[j].second);
                // Both sides of the overlap must exceed one unit, so neighbours may share an edge:
                // 200 by 0.8 passes, 200 by 2 fails.
                EXPECT_FALSE(common.width > 1 && common.height > 1)
                    << what << ": " << buttons[i].first << " covers " << buttons[j].first;
            }
        }
        if (const char* folder = std::getenv("KUVO3_SCREENSHOTS")) {
            // The rectangles have been judged by now, so these frames affect only the picture,
            // such as top_phone_new_work.png.
            RunFrames(2);
            SaveScreenshot(std::filesystem::path(folder) / fmt::format("top_{}_{}.png", GetParam().name, what));
        }
    }

    /// A view lies wholly on the screen.
    void ExpectOnScreen(const KuvoLab::BaseView& view, std::string_view what) {
        const Rect rect = view.rect->WorldRect();
        EXPECT_GE(rect.x, -0.5f) << what;
        EXPECT_GE(rect.y, -0.5f) << what;
        EXPECT_LE(rect.Max().x, static_cast<float>(GetParam().size.x) + 0.5f) << what;
        EXPECT_LE(rect.Max().y, static_cast<float>(GetParam().size.y) + 0.5f) << what;
    }

    // `Archive`, `Request`, `kind` and `type` must all name the same kind of object. The wait ends
    // as soon as any `Archive` is found, so call this once per kind in a test: a second call would
    // not wait for its own object.
    template <class Archive, class Request>
    void AddAndSelect(const std::string& kind, const std::string& id, ObjType type) {
        Request request;
        request.set_id(id);
        request.set_path((Resources::InstallFolder() / "library" / kind / (id + ".kvb")).string());
        Queue(request);
        RunUntil([] { return !SceneObject::FindAll<Archive>().empty(); }, id);
        SelectAsTheOutlinerDoes(SceneObject::FindAll<Archive>().back()->index, type);
    }
};

TEST_P(TopMenuLayout, TheNewWorkRowsAndTheViewsOfNoSelection) {
    Tap("新建重启");
    Tap("3D插画");
    ExpectTidy("new_work");
    // The second tap switches the page off again, so its rows are gone before the next page is
    // measured.
    Tap("3D插画");
    Tap("作品");
    Tap("云存档");
    ExpectTidy("cloud");
    Tap("新建重启");

    EventManager::Post(UIEvent::SHOW_DEBUG_VIEW, true);
    RunFrames(2);
    // RowButtons() gathers the buttons of the menu rows only, so the board needs this check of its
    // own.
    ExpectOnScreen(*Manager()->_debugView, "debug board");
    ExpectTidy("debug");
    Manager()->_debugView->OnCloseView();

    EventManager::Post(UIEvent::SHOW_STATISTICS_VIEW, true);
    Tap("小窗");
    EventManager::Post(UIEvent::SHOW_MINI_VIEW, true);
    RunSeconds(0.1);
    EventManager::Post(UIEvent::MINI_VIEW_UPDATE_UIPOS);
    // Called directly, without turning the device: the view must still fit the size of the same
    // case.
    Manager()->statisticsView->OnOrientationChange(true);
    ExpectOnScreen(*Manager()->statisticsView, "statistics");
    ExpectTidy("views");
}

TEST_P(TopMenuLayout, TheRowsOfAFigureAPropAndAScene) {
    // The three objects pile up in one scene; each call moves the selection on, and the top row
    // with it.
    AddAndSelect<ArchiveActor, pb::AddActor>("ch", "ch_mannequin", ObjType::Actor);
    ExpectTidy("figure");
    Tap("复制");
    Tap("复制动作");
    ExpectTidy("figure_copy");
    Tap("复制");
    Tap("删除");
    ExpectTidy("figure_delete");
    Tap("删除");
    Tap("保存自制");
    ExpectTidy("figure_save");
    Tap("保存自制");

    // The door is chosen for its clips: the tap on "Open" below needs a prop whose current clip
    // has that name.
    AddAndSelect<ArchiveProp, pb::AddProp>("pro", "pro_door", ObjType::Prop);
    Tap("道具动画");
    Tap("Open");
    ExpectTidy("prop_animation");

    AddAndSelect<ArchiveScene, pb::AddScene>("bg", "bg_room", ObjType::Scene);
    ExpectTidy("scene");
}

TEST_P(TopMenuLayout, TheRowsOfALightAndACamera) {
    Queue(Msg<pb::CreateLight>(R"({"lType": "Point"})"));
    RunUntil([] { return !SceneObject::FindAll<ArchiveLight>().empty(); }, "the light");
    SelectAsTheOutlinerDoes(SceneObject::FindAll<ArchiveLight>().back()->index, ObjType::Light);
    Tap("替换灯光");
    ExpectTidy("light_replace");

    Queue(Msg<pb::CreateCamera>("{}"));
    // The selection takes the last camera found, so the new one must be there once these frames
    // have run.
    RunFrames(3);
    SelectAsTheOutlinerDoes(SceneObject::FindAll<ArchiveCamera>().back()->index, ObjType::Camera);
    Tap("视图历史");
    ExpectTidy("camera_history");
}

// Each test runs once per screen, three tests on three screens making nine runs. The lambda ends
// the test's name with the case's, as in Screens/TopMenuLayout.TheRowsOfALightAndACamera/phone, so
// names must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Screens, TopMenuLayout,
                         testing::Values(ScreenCase{"phone", {1080, 2340}, 400},
                                         ScreenCase{"tablet", {2340, 1080}, 200},
                                         ScreenCase{"desktop", {1600, 1000}, 96}),
                         [](const testing::TestParamInfo<ScreenCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace Kuvo3
