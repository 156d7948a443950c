// The desktop window draws the view cheaper while a person orbits it or drags a figure's hand, and leaves the main
// camera, which the free view's screen does not show, undrawn. Once the gesture has stopped for a moment, the screen
// and the main camera's picture are those drawn without the cheaper pictures, pixel for pixel; in the camera view of
// a page, so is the final page that the view then rests on.

#include "platform/graphics/gpu.h"
#include "platform/graphics/render_target.h"
#include "platform/input/input.h"
#include "platform/rendering/drafts.h"
#include "platform/rendering/pipeline.h"
#include "render/layers/layer_com.h"
#include "render/painting/painting_com.h"
#include "ui/posing/posing_test.h"
#include "viewport/input/input_com.h"

namespace Kuvo3 {
namespace {

class StillScreen : public PosingTest {
protected:
    StillScreen() : PosingTest(Device{{1600, 1000}, 96, Drawing::On}) {
        // Counts the free view's drafts: the frames in which it really drew, and drew a draft.
        Pipeline::Get().beginCamera.Add([this](Camera&) { drawnBefore_ = Pipeline::Get().PicturesDrawn(); });
        Pipeline::Get().endCamera.Add([this](Camera& camera) {
            const Ref<Camera> freeView = World::Com<LayerCom>()->cameraDeputy();
            const bool drew = Pipeline::Get().PicturesDrawn() > drawnBefore_;
            freeViewDrafts += drew && freeView.Get() == &camera && std::ranges::count(Drafts().drafted, freeView) > 0;
        });
    }

    static Pose ViewPose() { return World::Com<LayerCom>()->cameraDeputy()->GetTransform().WorldPose(); }

    /// The picture of the main camera, which the screen does not show in the free view but a capture takes away.
    static Image MainPicture() {
        const Ref<Camera> main = World::Com<LayerCom>()->cameraMain();
        return main && main->target ? main->target->Read() : Image();
    }

    static Image Screen() {
        Image picture = Gpu::ScreenTarget()->Read();
        for (Color32& pixel : picture.pixels) pixel.a = 255;
        return picture;
    }

    /// A finger held at `from` for `hold` frames, moved sideways a frame at a time, then lifted.
    void Drag(Vec2 from, int hold) {
        Input::FeedTouch(0, TouchPhase::Began, from);
        RunFrames(hold);
        for (int step = 1; step <= 10; ++step) {
            Input::FeedTouch(0, TouchPhase::Moved, from + Vec2{float(step) * 10, 0});
            RunFrames();
        }
        Input::FeedTouch(0, TouchPhase::Ended, from + Vec2{100, 0});
        RunFrames();
    }

    int freeViewDrafts = 0;

private:
    int64_t drawnBefore_ = 0;
};

int DifferingPixels(const Image& a, const Image& b) {
    if (a.width != b.width || a.height != b.height) return -1;
    int differing = 0;
    for (size_t i = 0; i < a.pixels.size(); ++i) differing += a.pixels[i] != b.pixels[i];
    return differing;
}

TEST_F(StillScreen, AfterAGestureTheScreenIsTheOneDrawnWithoutDrafts) {
    AddFigure();
    EventManager::Post(UIEvent::SHOW_CONTROL_PANEL, true);
    RunFrames(30);
    ASSERT_TRUE(Manager()->controlPanel && Manager()->controlPanel->IsShowing());
    Drafts().enabled = true;
    RunSeconds(2);  // The figure and the panels come to rest.

    const struct {
        const char* what;
        bool orbits;
        std::function<void()> gesture;
    } kGestures[] = {
        // Over a part of the view that neither the rows nor the panel cover, one finger orbits the view camera.
        {"orbit", true,
         [&] {
             Drag({400, 300}, 1);
         }},
        // The control panel's handle of the left hand, tapped and then held, drags the hand by IK.
        {"hand dragged", false,
         [&] {
             const Vec2 handle = KuvoLab::UiProbe::Locate("LeftHand");
             KuvoLab::UiProbe::FeedTap(handle);
             RunFrames(3);
             Drag(handle, 20);
         }},
    };
    for (const auto& [what, orbits, gesture] : kGestures) {
        const Pose viewBefore = ViewPose();
        const Image before = Screen();
        freeViewDrafts = 0;
        gesture();
        EXPECT_GE(freeViewDrafts, 5) << what << ": the free view on the screen drew drafts while it moved";
        EXPECT_EQ(ViewPose() != viewBefore, orbits) << what << ": only the orbit moves the view camera";

        // The orbit coasts a little after the finger lifts; the view then stands still, finished in full.
        RunUntil([] { return Drafts().drafted.empty(); }, "the still view drawn in full");
        RunSeconds(0.5);
        EXPECT_TRUE(Drafts().drafted.empty()) << what << ": nothing moves any more";
        const Image still = Screen(), mainStill = MainPicture();
        EXPECT_GT(DifferingPixels(still, before), 1000) << what << ": the gesture changed the picture";

        Drafts().enabled = false;
        Pipeline::Get().Invalidate();
        RunFrames();
        EXPECT_EQ(DifferingPixels(Screen(), still), 0) << what << ": every camera drawn again without drafts";
        EXPECT_EQ(DifferingPixels(MainPicture(), mainStill), 0) << what << ": the main camera's picture too";
        Drafts().enabled = true;
    }
}

TEST_F(StillScreen, AtRestTheCameraViewShowsTheFinalPageMadeWithoutDrafts) {
    AddFigure();
    Send(Msg<pb::OpenPainting>(R"({"isNeedBlend": true, "type": "Normal",
        "pageSize": {"width": 540, "height": 960}, "originSize": {"width": 540, "height": 960},
        "kuvoLayer": {"nodes": [{"visible": true, "bgColor": {"b": 255, "a": 255}},
            {"visible": true, "blendMode": 26, "opacity": 1, "shape": "Quad", "mask": [0, 0, 540, 0, 540, 960, 0, 960],
             "nodes": [{"visible": true, "layerType": "Render", "opacity": 1}]}]}})"));
    Await(pb::Command::OpenComplete);
    Send<pb::SetViewMode>(
        R"({"mode": "Camera", "mixedStartPos": {"x": 530, "y": 20}, "mixedViewSize": {"width": 540, "height": 960}})");
    PaintingCom& painting = *World::Com<PaintingCom>();
    Drafts().enabled = true;
    RunSeconds(2);  // The page's final page stands.
    ASSERT_TRUE(painting.tex2dFin) << "the page rests on its final page";
    const Image restingBefore = painting.tex2dFin->Pixels();
    const auto finished = [&painting] { return painting.isStopping && painting.tex2dFin && !painting.isBlendingFin; };

    // A drag over the camera's picture moves it; sixty quiet frames later the view rests on a new final page.
    Drag({800, 400}, 1);
    EXPECT_FALSE(painting.isStopping) << "the drag brought the live view back";
    RunUntil(finished, "the final page");
    RunSeconds(0.5);
    const Image page = painting.tex2dFin->Pixels(), screen = Screen();
    EXPECT_GT(DifferingPixels(page, restingBefore), 100) << "the drag changed the picture";

    // The same final page made again without drafts.
    Drafts().enabled = false;
    World::Com<InputCom>()->tickReset.Raise();
    Pipeline::Get().Invalidate();
    RunFrames();
    World::Com<InputCom>()->tickTimeout.Raise();
    RunUntil(finished, "the final page without drafts");
    RunFrames();
    EXPECT_EQ(DifferingPixels(painting.tex2dFin->Pixels(), page), 0) << "the final page";
    EXPECT_EQ(DifferingPixels(Screen(), screen), 0) << "the screen that shows it";
}

}  // namespace
}  // namespace Kuvo3
