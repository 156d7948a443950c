#include "ui/coordinator/work_progress.h"

#include <algorithm>

#include <fmt/format.h>

#include "animation/commands/animation_com.h"
#include "animation/recording/record_com.h"
#include "animation/timeline/time_line_com.h"
#include "common/models/anim_model.h"
#include "core/events/event_manager.h"
#include "core/events/ui_event.h"
#include "import/service/model_import_com.h"
#include "ui/editor_keys.h"

namespace KuvoLab {
namespace {

/// Of a run over the frames from `begin` up to `end`, at the frame that the timeline shows. The last frame taken is
/// not yet the end: a video still has to be written, and a bake its keys, so it stops short of the whole.
float FramesDone(int begin, int end) {
    const int span = std::max(1, end - begin);
    const int done = AnimModel::Instance().TimeLine_Frame - begin + 1;
    return std::clamp(static_cast<float>(done) / static_cast<float>(span), 0.0f, 0.99f);
}

}  // namespace

std::optional<LongWork> RunningWork() {
    const AnimModel& model = AnimModel::Instance();
    if (const Ref<RecordCom> recorder = World::Com<RecordCom>(); recorder && recorder->isRecording) {
        const RecordSettings& settings = RecordCom::Settings();
        return LongWork{"录制中", FramesDone(settings.recordBeginFrame, settings.recordEndFrame)};
    }
    // The timeline's recording and its bake both run over the part of the timeline that plays.
    if (const Ref<AnimationCom> animation = AnimationCom::Get(); animation && animation->isRecording) {
        return LongWork{"录制中", FramesDone(model.animPlayFrame, model.animStopFrame)};
    }
    if (const Ref<TimeLineCom> timeline = TimeLineCom::Get(); timeline && timeline->IsBaking()) {
        return LongWork{"烘焙中", FramesDone(model.animPlayFrame, model.animStopFrame)};
    }
    if (const Ref<ModelImportCom> import = World::Com<ModelImportCom>()) {
        if (import->isLoading) return LongWork{"导入中", std::clamp(import->loadingProgress / 100, 0.0f, 1.0f)};
        if (import->IsOperating()) return LongWork{"导入中", std::nullopt};
    }
    return std::nullopt;
}

void WorkProgress::Poll() {
    const std::optional<LongWork> work = RunningWork();
    if (!work) {
        if (shown_) EventManager::Post(UIEvent::SHOW_LOADING_VIEW, false, 0.0f, false);
        shown_ = false;
        what_.clear();
        tip_.clear();
        return;
    }
    // Once the last frame is taken, a recording shows the user's frame again while its file is written: the bar
    // stays where it came to.
    const float fraction = std::max(work->fraction.value_or(0), work->what == what_ ? fraction_ : 0.0f);
    what_ = work->what;
    fraction_ = fraction;
    EventManager::Post(UIEvent::SHOW_LOADING_VIEW, true, fraction, false);
    shown_ = true;
    const std::string tip =
        work->fraction ? fmt::format("{} {}%", work->what, static_cast<int>(fraction * 100)) : work->what;
    if (tip == tip_) return;
    tip_ = tip;
    EventManager::Post(UIEvent::SET_LOADING_TIPS, tip);
}

}  // namespace KuvoLab
