#include <filesystem>

#include "animation/commands/animation_com.h"
#include "animation/commands/kuvo_play_utils.h"
#include "animation/recording/hidden_editing_aids.h"
#include "animation/recording/record_com.h"
#include "animation/timeline/time_line_com.h"
#include "common/models/anim_model.h"
#include "common/tools/time_tools.h"
#include "core/events/event_manager.h"
#include "core/events/ui_event.h"
#include "core/resources/res_com.h"
#include "platform/base/scoped.h"
#include "platform/device/device.h"
#include "platform/device/folders.h"
#include "platform/device/screen.h"
#include "platform/graphics/gpu.h"
#include "platform/graphics/render_target.h"
#include "platform/io/files.h"
#include "platform/media/mp4_encoder.h"
#include "platform/rendering/drafts.h"
#include "platform/rendering/pipeline.h"
#include "platform/runtime/clock.h"

namespace Kuvo3 {
namespace {

int RoundUpToEven(int value) { return value + (value & 1); }

/// A recording's name: the local date and time in this form.
constexpr std::string_view kRecordingName = "yyyy-MM-dd_HH-mm-ss";

/// The time pattern of the standard library for a form such as `kRecordingName`.
std::string TimePattern(std::string_view form) {
    static constexpr std::pair<std::string_view, std::string_view> kFields[] = {
        {"yyyy", "%Y"}, {"MM", "%m"}, {"dd", "%d"}, {"HH", "%H"}, {"mm", "%M"}, {"ss", "%S"}};
    std::string pattern;
    for (size_t i = 0; i < form.size();) {
        const auto field =
            std::ranges::find_if(kFields, [&](const auto& entry) { return form.substr(i).starts_with(entry.first); });
        if (field != std::end(kFields)) {
            pattern += field->second;
            i += field->first.size();
        } else {
            pattern += form[i] == '%' ? "%%" : std::string(1, form[i]);
            ++i;
        }
    }
    return pattern;
}

}  // namespace

Routine AnimationCom::RecordTimeLine(int startFrame, int endFrame, int frameRate, std::string savePath,
                                     std::function<void(bool)> callback) {
    // The recorder chooses the file; the host's name is the editor's label for it.
    static_cast<void>(savePath);
    const auto report = [&callback](bool succeeded) {
        if (callback) callback(succeeded);
    };
    // Another recording, or a bake, poses the scene frame by frame itself: its frames would mix into the video.
    const Ref<RecordCom> recordings = RecordCom::Get();
    const Ref<TimeLineCom> timeline = TimeLineCom::Get();
    if (isRecording || (recordings && recordings->isRecording) || (timeline && timeline->IsBaking())) {
        LogWarning("The timeline is not recorded while another recording or a bake runs");
        report(false);
        co_return;
    }
    const Vec2Int screen = Screen::Get().size;
    if (frameRate < 1 || screen.x < 1 || screen.y < 1) {
        LogError("A timeline recording needs a frame rate and a screen of at least 1, not {} and {} by {}", frameRate,
                 screen.x, screen.y);
        report(false);
        co_return;
    }

    KuvoPlayUtils::PauseForFrameByFrame();
    isRecording = true;
    const ScopeExit idle([this] { isRecording = false; });
    std::unique_ptr<Mp4Encoder> recorder;
    try {
        const VideoSettings settings{.width = RoundUpToEven(screen.x),
                                     .height = RoundUpToEven(screen.y),
                                     .frameRate = static_cast<double>(frameRate),
                                     .bitRate = 10'000'000,
                                     .secondsBetweenKeyFrames = 2};
        const auto name = fmt::format("Timeline_{}.mp4", static_cast<int64_t>(Clock::UnscaledTime() * 1000));
        recorder = std::make_unique<Mp4Encoder>(WithFolderCreated(DataFolder() / "videos" / name), settings);
    } catch (const std::exception& failure) {
        LogError("The timeline recording cannot start: {}", failure.what());
        report(false);
        co_return;
    }

    std::filesystem::path written;
    {
        const HiddenEditingAids filming;
        const HeldDrafts inFull;
        for (int frame = startFrame; frame < endFrame && isRecording; ++frame) {
            AnimCom::Seek(static_cast<float>(frame));
            // The timeline's ruler and frame field follow the film.
            EventManager::Post(UIEvent::TIME_LINE_PANEL_UPDATE, frame);
            // Every camera draws the posed frame before it is taken.
            Pipeline::Get().Invalidate();
            co_await EndOfFrame();
            // The main camera draws into its texture while a page is open, and onto the screen otherwise.
            Shared<RenderTarget> picture = World::Com<ResCom>()->mainCameraRT;
            if (!picture && Gpu::IsEnabled()) picture = Gpu::ScreenTarget();
            if (!picture) continue;
            const auto stamp = static_cast<int64_t>(static_cast<double>(frame) / frameRate * 1e9);
            try {
                recorder->AddFrame(picture->Read(), stamp);
            } catch (const std::exception& failure) {
                LogError("A frame of the timeline recording was lost: {}", failure.what());
            }
        }
        auto finishing = recorder->Finish();
        try {
            written = co_await finishing;
        } catch (const std::exception& failure) {
            LogError("The timeline recording could not be written: {}", failure.what());
        }
    }
    if (written.empty() || !std::filesystem::exists(written)) {
        report(false);
        co_return;
    }
    Device::Get().system->ScanMedia(written);
    report(true);
}

void AnimationCom::ToggleTimeLineRecording() {
    if (isRecording) {
        StopRecording();
        return;
    }
    const KuvoLab::AnimModel& model = KuvoLab::AnimModel::Instance();
    const std::string name = KuvoLab::TimeTools::FormatLocalTime(TimePattern(kRecordingName).c_str());
    const auto report = [name](bool succeeded) {
        KuvoLab::EventManager::Post(UIEvent::IMMEDIATE_COMMAND,
                                    succeeded ? "录制成功" + name : std::string("录制失败"));
    };
    // As every recording, it leaves out its end frame: the video holds the play start up to the frame before the stop.
    // It plays at the rate chosen in the timeline panel.
    StartRoutine(RecordTimeLine(model.animPlayFrame, model.animStopFrame, model.animPlayFrameRate, name, report));
}

}  // namespace Kuvo3
