/*
 * Shows one piece of work at a time as a percentage, fed from two sides: an import by the commands
 * that the engine sends, a recording by looking at the recorder after each frame. Both go through
 * Show, which notices when the work changes and drops repeated figures, and Finish, which clears
 * the state for the next one.
 */
#include "apps/kuvo3/progress_report.h"

#include <algorithm>

#include "animation/recording/record_com.h"
#include "common/models/anim_model.h"
#include "messages/Command.pb.h"
#include "messages/Operation.pb.h"
#include "messages/unpack.h"

namespace Kuvo3 {
namespace {

constexpr char kRecording[] = "recording";
constexpr char kImporting[] = "importing";

}  // namespace

ProgressReport::ProgressReport(std::ostream& out, bool isTerminal, bool quiet)
    : out_(out), inPlace_(isTerminal && quiet), quiet_(quiet) {}

void ProgressReport::OnCommand(const pb::Command& command) {
    if (command.main() == pb::Command::ImportModelState && command.has_details()) {
        const auto state = Unpack<pb::ImportModelState>(command.details());
        if (state.isimporting()) Show(kImporting, static_cast<int>(std::clamp(state.progress(), 0.0f, 100.0f)));
    } else if (command.main() == pb::Command::ImportModelDone && work_ == kImporting) {
        Finish();
    }
}

void ProgressReport::AfterFrame() {
    const Ref<RecordCom> recorder = World::Com<RecordCom>();
    if (!recorder || !recorder->isRecording) {
        if (work_ == kRecording) {
            Show(kRecording, 100);
            Finish();
        }
        return;
    }
    const RecordSettings& settings = RecordCom::Settings();
    // At least 1, as it divides below; a recording that begins and ends on one frame would give 0.
    const int span = std::max(1, settings.recordEndFrame - settings.recordBeginFrame);
    // Recording frames 10 to 110, the timeline at 49 gives 40 done of a span of 100, so 40 %.
    const int done = AnimModel::Instance().TimeLine_Frame - settings.recordBeginFrame + 1;
    // Once the last frame is taken the encoder still has to finish the file, so 100 % waits for the end.
    const int percent = std::clamp(done * 100 / span, 0, 99);
    Show(kRecording, work_ == kRecording ? std::max(percent, shown_) : percent);
}

void ProgressReport::Show(const char* work, int percent) {
    if (work_ != work) {
        if (!work_.empty()) Finish();
        work_ = work;
        shown_ = -1;
    }
    if (percent == shown_) return;
    if (inPlace_) {
        out_ << '\r' << work << ' ' << percent << " %" << std::flush;
    } else if (!quiet_ && (shown_ < 0 || percent / 10 > shown_ / 10)) {
        out_ << work << ' ' << percent << " %" << std::endl;
    }
    // Kept even when nothing was written: a step from 39 to 41 crosses a tenth and prints, and 42
    // after it does not.
    shown_ = percent;
}

void ProgressReport::Finish() {
    if (inPlace_ && shown_ >= 0) out_ << std::endl;
    work_.clear();
    shown_ = -1;
}

}  // namespace Kuvo3
