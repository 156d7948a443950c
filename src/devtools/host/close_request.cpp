#include "devtools/host/close_request.h"

#include <utility>

#include "platform/base/engine_local.h"
#include "ui/panels/unsaved_work/unsaved_work_prompt.h"

namespace KuvoLab {

namespace {

enum class Stage { None, Asking, Agreed, Kept };

}  // namespace

CloseAnswer AskToClose() {
    Stage& stage = EngineLocal<Stage>();
    switch (std::exchange(stage, Stage::None)) {
        case Stage::Agreed: return CloseAnswer::Agreed;
        case Stage::Kept: return CloseAnswer::Kept;
        case Stage::Asking: {
            // Neither answer came back, yet the question is gone: a save was chosen and refused, and the work stays.
            const Ref<UnsavedWorkPrompt> prompt = UnsavedWorkPrompt::Get();
            if (!prompt || !prompt->IsShowing()) return CloseAnswer::Kept;
            stage = Stage::Asking;
            return CloseAnswer::Asking;
        }
        case Stage::None: break;
    }
    stage = Stage::Asking;
    UnsavedWorkPrompt::AskThen(
        "退出", [] { EngineLocal<Stage>() = Stage::Agreed; }, [] { EngineLocal<Stage>() = Stage::Kept; });
    // A work with nothing unsaved has agreed at once.
    return AskToClose();
}

}  // namespace KuvoLab
