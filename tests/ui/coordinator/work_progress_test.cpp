// Long work that runs over many frames shows how far it has come on the screen: a recording, a bake and a model
// import each put the loading view up, see-through, with a bar that fills and a line that says what runs, and take it
// away when they end, letting the taps through meanwhile.

#include <chrono>
#include <fstream>

#include <gmock/gmock.h>

#include "animation/recording/record_com.h"
#include "animation/timeline/time_line_com.h"
#include "common/models/anim_model.h"
#include "devtools/host/ui_probe.h"
#include "import/service/model_import_com.h"
#include "platform/assets/resources.h"
#include "platform/canvas/graphic.h"
#include "platform/canvas/progress_bar.h"
#include "platform/canvas/text.h"
#include "scene/actors/archive_actor.h"
#include "ui/coordinator/coordinator_test.h"
#include "ui/framework/framework_views.h"
#include "ui/screen_cases.h"

namespace Kuvo3 {
namespace {

using KuvoLab::LoadingView;

/// What the loading view showed in one frame.
struct Seen {
    float value;
    std::string tip;
};

class WorkProgressTest : public CoordinatorTest {
protected:
    WorkProgressTest() : CoordinatorTest(Device{.drawing = Drawing::On}) {}

    static Ref<LoadingView> View() {
        const std::vector<Ref<LoadingView>> views = SceneObject::FindAll<LoadingView>(Inactive::Include);
        return views.empty() ? nullptr : views.front();
    }
    static bool Showing() {
        const Ref<LoadingView> view = View();
        return view && view->GetObject().IsActiveInHierarchy();
    }

    /// Runs frames while `running` holds, and what the loading view showed in each of them.
    std::vector<Seen> Watch(const std::function<bool()>& running, std::string_view what) {
        std::vector<Seen> seen;
        // A video is written on a thread of its own once its frames are taken, so the end is waited for by the clock.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (running() && std::chrono::steady_clock::now() < deadline) {
            RunFrames();
            if (Showing()) seen.push_back({View()->bar->Value(), View()->tip->GetText()});
            if (seen.size() == 2) {
                EXPECT_NO_THROW(KuvoLab::UiProbe::Locate("撤销")) << "the progress holds back the taps of " << what;
            }
            if (seen.size() == 4) {
                if (const auto path = ScreenshotPath(fmt::format("progress_{}.png", what.substr(4))))
                    SaveScreenshot(*path);
            }
        }
        if (running()) ADD_FAILURE() << what << " did not end";
        RunFrames(2);
        return seen;
    }

    /// The bar only fills, the line names the work with its percentage, and the scene shows through.
    static void ExpectFilling(const std::vector<Seen>& seen, std::string_view what) {
        ASSERT_GE(seen.size(), 3u) << what << " showed no progress";
        EXPECT_LT(seen.front().value, 0.5f) << what;
        EXPECT_GT(seen.back().value, 0.5f) << what;
        for (size_t i = 1; i < seen.size(); ++i) EXPECT_GE(seen[i].value, seen[i - 1].value) << what << " at " << i;
        EXPECT_THAT(seen.back().tip, testing::StartsWith(std::string(what))) << what;
        EXPECT_THAT(seen.back().tip, testing::EndsWith("%")) << what;
        EXPECT_FLOAT_EQ(View()->bg->color.a, 0) << what << " hides the scene";
        EXPECT_FALSE(Showing()) << what << " left its progress up";
    }
};

TEST_F(WorkProgressTest, ARecordingAndABakeFillTheBarFrameByFrameAndTakeItAwayAtTheEnd) {
    RecordSettings& settings = RecordCom::Settings();
    settings = {};
    settings.recordWidth = settings.recordHeight = 64;
    settings.recordEndFrame = 12;
    bool recorded = false;
    World::Com<RecordCom>()->Record(home.Path() / "film.mp4",
                                    [&](bool success, const std::string&) { recorded = success; });
    ExpectFilling(Watch([] { return World::Com<RecordCom>()->isRecording; }, "the recording"), "录制中");
    EXPECT_TRUE(recorded);

    pb::AddActor figure;
    figure.set_id("ch_mannequin");
    figure.set_path((Resources::InstallFolder() / "library/ch/ch_mannequin.kvb").string());
    Queue(figure);
    RunUntil([] { return bool(Ring::Get().GetGoEntityCom<ArchiveActor>()); }, "the figure");
    KuvoLab::AnimModel& model = KuvoLab::AnimModel::Instance();
    model.animPlayFrame = 0;
    model.animStopFrame = 10;
    TimeLineCom::Get()->StartBake(0, 10, {Ring::Get().GetGoEntityCom<ArchiveActor>()});
    ExpectFilling(Watch([] { return TimeLineCom::Get()->IsBaking(); }, "the bake"), "烘焙中");
}

TEST_F(WorkProgressTest, AModelImportShowsItsProgressUntilTheModelIsIn) {
    const std::filesystem::path file = home.Path() / "plate.obj";
    std::ofstream(file) << "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 1 1 0\nf 1 2 3\nf 2 4 3\n";
    const Ref<ModelImportCom> import = World::Com<ModelImportCom>();
    import->LoadModel(file.string());
    const std::vector<Seen> seen = Watch([&] { return import->isLoading; }, "the import");
    ASSERT_FALSE(seen.empty()) << "the import showed no progress";
    EXPECT_THAT(seen.back().tip, testing::StartsWith("导入中"));
    EXPECT_FALSE(Showing()) << "the import left its progress up";
    EXPECT_THAT(TakeErrors(), testing::IsEmpty());
}

}  // namespace
}  // namespace Kuvo3
