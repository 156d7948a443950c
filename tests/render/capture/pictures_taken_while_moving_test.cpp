// A person may take a picture away while the view still moves: a capture, the final page, a video. Whatever the view
// shows meanwhile, what is taken away is the picture drawn at full quality, the one drawn with drafts switched off.

#include "animation/commands/animation_com.h"
#include "animation/recording/record_com.h"
#include "platform/device/folders.h"
#include "platform/media/video_reader.h"
#include "platform/rendering/drafts.h"
#include "render/capture/capture_test.h"
#include "scene/actors/archive_actor.h"
#include "viewport/input/input_com.h"

namespace Kuvo3 {
namespace {

using Shot = pb::CapturePainting;

/// Something that takes a picture away over some frames.
struct Taker {
    const char* what;
    const char* extension;  ///< Of the file that it writes.
    /// Starts taking, writing to that file where it writes one.
    std::function<void(const std::string& path)> start;
    std::function<bool(const std::string& path)> done;
    /// What was taken: a picture, or a video's frames.
    std::function<std::vector<Image>(const std::string& path)> taken;
};

std::vector<Image> VideoFrames(const std::string& path) {
    platform::VideoReader video(path);
    std::vector<Image> frames;
    while (auto frame = video.NextFrame()) frames.push_back(std::move(frame->image));
    return frames;
}

class PicturesTaken : public CaptureTest {
protected:
    PicturesTaken() {
        // A page that is composed with its render, so that it rests on a final page.
        auto page = Msg<pb::OpenPainting>(R"({"isNeedBlend": true, "type": "Normal",
            "pageSize": {"width": 216, "height": 384}, "originSize": {"width": 216, "height": 384},
            "kuvoLayer": {"nodes": [{"visible": true, "bgColor": {"b": 255, "a": 255}},
                {"visible": true, "blendMode": 26, "opacity": 1, "shape": "Quad", "mask": [0, 0, 216, 0, 216, 384, 0, 384],
                 "nodes": [{"visible": true, "layerType": "Render", "opacity": 1}]}]}})");
        Send(page);
        Await(pb::Command::OpenComplete);
        Send<pb::SetViewMode>(R"({"mode": "Camera", "mixedViewSize": {"width": 216, "height": 384}})");
        AddFigure();
        RunUntil([] { return bool(Ring::Get().GetGoEntityCom<ArchiveActor>()); }, "the figure");
        RunFrames(10);
    }

    /// Takes the picture while the figure steps sideways in every frame, so that the view's picture keeps changing.
    std::vector<Image> TakenWhileTheViewMoves(const Taker& taker, bool drafts, const std::string& path) {
        Transform& figure = Ring::Get().GetGoEntityCom<ArchiveActor>()->GetTransform();
        World::Com<InputCom>()->tickReset.Raise();  // Back from any final page to the live view.
        figure.SetPosition({});
        Drafts().enabled = drafts;
        RunFrames(30);
        int step = 0;
        const auto walk = [&] {
            figure.SetPosition({0.01f * float(++step), 0, 0});
            RunFrames();
        };
        for (int frame = 0; frame < 5; ++frame) walk();
        EXPECT_EQ(!Drafts().drafted.empty(), drafts) << taker.what << ": the moving view is drafted";
        taker.start(path);
        for (int frame = 0; frame < 600 && !taker.done(path); ++frame) walk();
        EXPECT_TRUE(taker.done(path)) << taker.what;
        return taker.taken(path);
    }

    /// A capture answered by a notice, and the picture that it wrote.
    static Taker Capture(const char* what, Shot::ShotType type, PicturesTaken& test) {
        return {what, ".png", [&test, type](const std::string& path) { test.Send(test.Request(type, path)); },
                [](const std::string& path) { return std::filesystem::exists(path); },
                [](const std::string& path) { return std::vector{ReadPng(path)}; }};
    }
};

TEST_F(PicturesTaken, WhileTheViewMovesEachIsTheOneDrawnWithoutDrafts) {
    PaintingCom& painting = *World::Com<PaintingCom>();
    RecordCom::Settings() = {.recordWidth = 216, .recordHeight = 384, .recordBeginFrame = 0, .recordEndFrame = 4};
    const Taker kTakers[] = {
        Capture("a picture of the render", Shot::ShotcutPNG, *this),
        Capture("a picture of the view", Shot::Shotcut, *this),
        Capture("the main camera's picture", Shot::MainRT, *this),
        {"the final page", "", [](const std::string&) { World::Com<InputCom>()->tickTimeout.Raise(); },
         [&painting](const std::string&) { return painting.tex2dFin && !painting.isFinPageBlending; },
         [&painting](const std::string&) { return std::vector{painting.tex2dFin->Pixels()}; }},
        {"a video of the view", ".mp4",
         [this](const std::string& path) {
             pb::RecordOpeartion request;
             request.set_savepath(path);
             Send(request);
         },
         [this](const std::string&) {
             return std::ranges::count(ReceivedMethods(), std::string("RecordOpeartion")) > 0;
         },
         VideoFrames},
        {"a video of the timeline", "",
         [](const std::string& path) {
             AnimationCom& animation = *AnimationCom::Get();
             animation.StartRoutine(animation.RecordTimeLine(0, 4, 24, path, [](bool) {}));
         },
         [](const std::string&) { return !AnimationCom::Get()->isRecording; },
         [](const std::string&) {
             // The timeline names its own file; the newest one is this recording's.
             std::filesystem::path newest;
             for (const auto& entry : std::filesystem::directory_iterator(DataFolder() / "videos")) {
                 if (newest.empty() || entry.last_write_time() > std::filesystem::last_write_time(newest)) {
                     newest = entry.path();
                 }
             }
             return VideoFrames(newest.string());
         }},
    };
    for (const Taker& taker : kTakers) {
        const auto path = [&](const char* kind) {
            return DataPath(fmt::format("{}-{}{}", &taker - kTakers, kind, taker.extension));
        };
        const std::vector<Image> full = TakenWhileTheViewMoves(taker, false, path("full"));
        const std::vector<Image> taken = TakenWhileTheViewMoves(taker, true, path("drafts"));
        ASSERT_FALSE(full.empty()) << taker.what;
        EXPECT_EQ(taken, full) << taker.what;
    }
}

}  // namespace
}  // namespace Kuvo3
