// The dialog that saves the selection as one of the user's own items, with a picture of the view beside it.

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>

#include "common/timers/global_time_com.h"
#include "core/world/world.h"
#include "scene/actors/archive_actor.h"
#include "scene/archive/archive_base.h"
#include "ui/editor_keys.h"
#include "ui/pages/actor/actor_page_tools.h"
#include "ui/pages/actor/actor_pages.h"
#include "ui/pages/page_rows.h"
#include "ui/widgets/composites/group_buttons.h"
#include "ui/widgets/composites/text_widgets.h"
#include "viewport/bones/opt_model_ik_com.h"
#include "viewport/cameras/camera_com.h"

namespace KuvoLab {

using namespace PageRows;
using Target = pb::SaveKuvoPose;
namespace fs = std::filesystem;

namespace {

constexpr std::string_view kMaskTimer = "CloseHollowOutMask";
constexpr std::string_view kWatchTimer = "WatchSelfMadeSave";
/// How long a save may take before the dialog says it failed.
constexpr int kWatchRuns = 60;

Target::OperTarget TargetOf(const std::string& label) {
    static const std::map<std::string, Target::OperTarget> targets{
        {"保存动作", Target::Pose},  {"保存左手", Target::LeftHand}, {"保存右手", Target::RightHand},
        {"保存角色", Target::Actor}, {"保存道具", Target::Prop},     {"保存面片", Target::Quad},
        {"保存场景", Target::Scene}, {"保存表情", Target::Face}};
    if (label == "保存动画") {
        const Ref<ArchiveBase> selected = SelectedObject();
        return selected && selected->GetNodeType() == pb::Actor ? Target::ActorAnim : Target::PropAnim;
    }
    const auto found = targets.find(label);
    return found == targets.end() ? Target::Pose : found->second;
}

/// Why an item of that kind cannot be saved from the selection as it is now; empty when it can. The selection may have
/// changed since the dialog opened, and a save without its object would write a picture and nothing else.
std::string_view RefusalOf(Target::OperTarget target) {
    const Ref<ArchiveBase> selected = SelectedObject();
    const auto needs = [&](pb::NodeType type, std::string_view refusal) {
        return selected && selected->GetNodeType() == type ? std::string_view() : refusal;
    };
    switch (target) {
        case Target::Scene:
        case Target::Preposing:
        case Target::DiyActorParamPrefab: return {};
        case Target::Prop: return needs(pb::Prop, "请先选择要保存的道具");
        case Target::Quad: return needs(pb::Quad, "请先选择要保存的面片");
        case Target::PropAnim: return selected ? std::string_view() : "请先选择要保存动画的对象";
        default: return needs(pb::Actor, "请先选择要保存的角色");
    }
}

}  // namespace

void BMActorActionInfo::OnSaveBtnClick(bool, const std::any& label) {
    pb::SaveKuvoPose message;
    message.set_opertype(Target::Save);
    message.set_opertarget(TargetOf(Text(label)));
    msgCache = message;
    savename = TimeStamp();
    // A second save button while the dialog is open keeps the mask that was read when it opened.
    PutSquareMask(mask);
    std::vector<Ref<BaseButtonCombine>> widgets{InputArea::Create(savename, std::string(diyinputEvtKey), {})};
    const std::vector<ButtonParams> answers{
        Labelled("确定", ButtonType::SingleButton, ButtonState::Enable, saveEvtKey1),
        Labelled("取消", ButtonType::SingleButton, ButtonState::Enable, saveEvtKey1)};
    widgets.push_back(ManyButton::Create(answers, 0));
    EventManager::Post(UIEvent::MAIN_UI_REFRESH_ROW_TOP, 2, std::any(std::move(widgets)));
    if (const Ref<OptModelIkCom> overlay = World::Com<OptModelIkCom>()) overlay->SetActive(false);
    World::Com<CameraCom>()->HideFKShowByCamera();
    EventManager::Post(UIEvent::MAIN_UI_LOCK_MENU, true);
}

void BMActorActionInfo::OnValueChange(const std::string& text, const std::any&) { savename = text; }

void BMActorActionInfo::OnSaveBtnClick1(bool, const std::any& parameter) {
    const std::string label = Text(parameter);
    if (label == "确定" && msgCache && (savename == "." || !IsSafeFileName(savename))) {
        // What the store would refuse is refused here, and the dialog stays for another name.
        Feedback(savename.empty() ? "保存的名称不能为空" : "名称不能含有“/”“\\”“..”");
        return;
    }
    if (label == "确定" && msgCache) {
        if (const std::string_view refusal = RefusalOf(msgCache->opertarget()); !refusal.empty()) {
            // Nothing is written; the dialog stays, so that the object can be chosen again and the save confirmed.
            Feedback(std::string(refusal));
            return;
        }
    }
    EventManager::Post(UIEvent::MAIN_UI_LOCK_MENU, false);
    if (label == "确定") {
        SureSave();
    } else {
        msgCache.reset();
    }
    // The camera gets its own mask back as it was, switched on or off, as after the other square pictures.
    GlobalTimeCom::RunOnce(std::string(kMaskTimer), 500, [this] {
        RestoreMask(mask);
        EventManager::Post(UIEvent::MAIN_UI_REMOVE_ROW_TOP, 2);
        if (const Ref<OptModelIkCom> overlay = World::Com<OptModelIkCom>()) overlay->SetActive(true);
        World::Com<CameraCom>()->RecoverFkShowByCamera();
    });
}

void BMActorActionInfo::SureSave() {
    if (!msgCache) return;
    pb::SaveKuvoPose message = *msgCache;
    msgCache.reset();
    const std::string file = ItemPath(message.opertarget(), savename);
    message.set_path(file);
    message.set_id(savename);
    // The picture is taken now, while the square frame still shows what is stored.
    SaveThumbnail(file);
    if (message.opertarget() == Target::ActorAnim || message.opertarget() == Target::PropAnim) {
        const Ref<ArchiveBase> selected = SelectedObject();
        pb::AnimationOperation request;
        request.set_clippath(file);
        request.set_index(selected ? selected->index : -1);
        request.set_type(pb::AnimationOperation::SaveAnim);
        Queue(pb::Command::AnimationOperation, request);
    } else {
        Queue(pb::Command::SaveKuvoPose, message);
    }
    WatchSave(file, savename);
}

void BMActorActionInfo::WatchSave(std::string file, std::string id) {
    // A file of that name from before counts only once it has been written anew.
    std::error_code error;
    const auto before =
        fs::is_regular_file(file, error) ? std::optional(fs::last_write_time(file, error)) : std::nullopt;
    World::Com<GlobalTimeCom>()->AddTimer(
        std::string(kWatchTimer) + file, GlobalTimeCom::TimerMinInterval_ms, kWatchRuns, [file, id, before](int run) {
            std::error_code error;
            if (fs::is_regular_file(file, error) && (!before || fs::last_write_time(file, error) != *before)) {
                Feedback(id + file + "  已完成！");
                World::Com<GlobalTimeCom>()->RemoveTimerByKey(std::string(kWatchTimer) + file);
            } else if (run == kWatchRuns) {
                Feedback(id + " 保存失败");
            }
        });
}

}  // namespace KuvoLab
