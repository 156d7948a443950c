#include "animation/recording/record_com.h"

#include "animation/commands/animation_com.h"
#include "animation/commands/kuvo_play_utils.h"
#include "animation/keys/anim_com.h"
#include "animation/recording/hidden_editing_aids.h"
#include "animation/timeline/time_line_com.h"
#include "common/models/anim_model.h"
#include "core/bus/protocal_tools.h"
#include "core/resources/res_com.h"
#include "platform/base/scoped.h"
#include "platform/device/folders.h"
#include "platform/graphics/render_target.h"
#include "platform/io/files.h"
#include "platform/media/mp4_encoder.h"
#include "platform/rendering/drafts.h"
#include "platform/runtime/clock.h"
#include "render/painting/painting_com.h"

namespace Kuvo3 {
namespace {

/// Where a video goes that nobody named.
std::filesystem::path RecorderFile() {
    const auto stamp = static_cast<int64_t>(Clock::UnscaledTime() * 1000);
    return DataFolder() / "videos" / fmt::format("Record_{}.mp4", stamp);
}

/// The picture that the view shows: the free view's, or the main camera's in the camera view.
Shared<RenderTarget> ViewPicture() {
    const ResCom& resources = *World::Com<ResCom>();
    Shared<RenderTarget> picture =
        World::Com<PaintingCom>()->IsCameraMode() ? resources.GetMainCameraRT() : resources.GetDefaultCameraRT();
    if (!picture) throw Error("There is no view picture to record");
    return picture;
}

}  // namespace

std::string RecordSettings::Fault() const {
    if (recordEndFrame <= recordBeginFrame)
        return fmt::format("no frame from {} to {}", recordBeginFrame, recordEndFrame);
    if (recordWidth < 1 || recordHeight < 1) return fmt::format("a size of {} by {}", recordWidth, recordHeight);
    if (recordFrameSpace < 1) return fmt::format("a frame step of {}", recordFrameSpace);
    if (recordFrameRate < 1) return fmt::format("a frame rate of {}", recordFrameRate);
    return {};
}

RecordSettings& RecordCom::Settings() { return EngineLocal<RecordSettings>(); }

void RecordCom::OnCreate() {
    Listen(pb::Command::RecordSetData, &RecordCom::OnRecordSetData);
    Listen(pb::Command::RecordOpeartion, &RecordCom::OnRecordOpeartion);
}

void RecordCom::OnRecordSetData(pb::RecordData request) {
    RecordSettings& settings = Settings();
    switch (request.opertype()) {
        case pb::RecordData::Get:
            request.set_recordwidth(settings.recordWidth);
            request.set_recordheight(settings.recordHeight);
            request.set_recordbeginframe(settings.recordBeginFrame);
            request.set_recordendframe(settings.recordEndFrame);
            request.set_recordframespace(settings.recordFrameSpace);
            request.set_recordframerate(settings.recordFrameRate);
            return ProtocalTools::SendProtocal(pb::Command::RecordSetData, request);
        case pb::RecordData::Set:
            settings = {
                .recordWidth = request.recordwidth(),
                .recordHeight = request.recordheight(),
                .recordBeginFrame = request.recordbeginframe(),
                .recordEndFrame = request.recordendframe(),
                .recordFrameSpace = request.recordframespace(),
                .recordFrameRate = request.recordframerate(),
            };
            return;
        default: return;
    }
}

void RecordCom::OnRecordOpeartion(pb::RecordOpeartion request) {
    // The host names the file so that it can find the video; without a name the recorder chooses one.
    std::filesystem::path file = request.savepath();
    Record(std::move(file), [request](bool success, const std::string&) mutable {
        request.set_issucceed(success);
        ProtocalTools::SendProtocal(pb::Command::RecordOpeartion, request);
    });
}

void RecordCom::RecordGif(const std::string&, Finished callback) { Record({}, std::move(callback)); }

void RecordCom::Record(std::filesystem::path file, Finished callback) {
    if (isRecording) {
        LogWarning("A recording is running already");
        lastFault = RecordFault::Busy;
        return callback(false, {});
    }
    // A timeline recording and a bake pose the scene frame by frame as well: the frames of two would mix.
    const Ref<AnimationCom> commands = AnimationCom::Get();
    const Ref<TimeLineCom> timeline = TimeLineCom::Get();
    if ((commands && commands->isRecording) || (timeline && timeline->IsBaking())) {
        LogWarning("The timeline is being {}: no recording starts meanwhile",
                   commands && commands->isRecording ? "recorded" : "baked");
        lastFault = RecordFault::Busy;
        return callback(false, {});
    }
    const RecordSettings settings = Settings();
    if (const std::string fault = settings.Fault(); !fault.empty()) {
        LogError("No video can be recorded with {}", fault);
        lastFault =
            settings.recordEndFrame <= settings.recordBeginFrame ? RecordFault::NoFrames : RecordFault::Settings;
        return callback(false, {});
    }
    if (file.empty()) file = RecorderFile();
    KuvoPlayUtils::PauseForFrameByFrame();
    StartRoutine(Recording(std::move(file), settings, std::move(callback)));
}

Routine RecordCom::Recording(std::filesystem::path file, RecordSettings settings, Finished callback) {
    isRecording = true;
    // However the routine ends, the busy flag is cleared and the caller hears of it; only a whole file is a success.
    std::string written;
    const ScopeExit report([this, &written, &callback] {
        isRecording = false;
        lastFault = written.empty() ? RecordFault::Writing : RecordFault::None;
        callback(!written.empty(), written);
    });

    const platform::VideoSettings video{.width = settings.recordWidth,
                                        .height = settings.recordHeight,
                                        .frameRate = static_cast<double>(settings.recordFrameRate),
                                        .bitRate = 10'000'000,
                                        .secondsBetweenKeyFrames = 2};
    auto recorder = std::make_unique<platform::Mp4Encoder>(WithFolderCreated(file), video);

    {
        // The user's frame is shown again afterwards, as it was.
        const int shownFrame = AnimModel::Instance().TimeLine_Frame;
        const ScopeExit showAgain([shownFrame] { AnimCom::Seek(static_cast<float>(shownFrame)); });
        const HiddenEditingAids filming;
        // A video is taken away: its frames are drawn in full, however the view moves meanwhile.
        const HeldDrafts inFull;
        for (int64_t frame = settings.recordBeginFrame; frame < settings.recordEndFrame;
             frame += settings.recordFrameSpace) {
            // The timeline is evaluated and every animated object posed at the frame; the picture is taken once the
            // frame has been drawn.
            AnimCom::Seek(static_cast<float>(frame));
            co_await EndOfFrame();
            const Shared<RenderTarget> picture = World::Com<PaintingCom>()->ShotcutMaskRT(ViewPicture());
            const double seconds = static_cast<double>(frame) / settings.recordFrameRate;
            Log("Record frame at {} s", seconds);
            recorder->AddFrame(picture->Read(), static_cast<int64_t>(seconds * 1'000'000'000));
        }
    }

    auto finishing = recorder->Finish();
    const std::filesystem::path path = co_await finishing;
    if (!std::filesystem::exists(path)) throw Error("The recorder reported {}, which does not exist", path.string());
    written = path.string();
    Log("Recorded {}", written);
}

}  // namespace Kuvo3
