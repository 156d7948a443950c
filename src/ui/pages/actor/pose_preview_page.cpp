// The preview that the pose and hand gesture pages share: its state sent to the pose service, and its end as the user
// leaves the page.

#include <utility>

#include "common/timers/global_time_com.h"
#include "core/events/event_manager.h"
#include "core/preferences/preference_setting_com.h"
#include "ui/editor_keys.h"
#include "ui/pages/actor/actor_pages.h"
#include "ui/pages/page_rows.h"

namespace KuvoLab {

using namespace PageRows;
using enum ButtonType;
constexpr ButtonState Selected = ButtonState::Selected, UnSelected = ButtonState::UnSelected;
using Preview = pb::SetIsPreviewPose;

namespace {
constexpr std::string_view kDroppedTimer = "PosePreviewPage_Dropped";
}  // namespace

PosePreviewPage::PosePreviewPage() {
    EventManager::AddEventListener(UIEvent::CURRENT_SELETCED_ROW_BOTTOM, this, &PosePreviewPage::UpdateBottomIndex);
    EventManager::AddEventListener(UIEvent::MAIN_UI_REMOVE_ROW_BOTTOM, this,
                                   &PosePreviewPage::UpdateBottomIndexByRemove);
}

void PosePreviewPage::SetIsPreviewPose(PreviewState state, bool resend) {
    // A preview that ends by closing puts the figure back: the user, told of the preview, hears that it is gone. The
    // line says so a moment later, after what the tap that closed the rows has to say of itself.
    if (state != Preview::StartPreview && std::exchange(previewTold_, false) && state == Preview::StopByClose) {
        GlobalTimeCom::RunOnce(
            std::string(kDroppedTimer), 50,
            [message = fmt::format("已放弃预览的{}，人物回到预览前的样子", Shown())] { EventManager::Tips(message); });
    }
    isPreview = state;
    pb::SetIsPreviewPose request;
    request.set_opertype(Preview::SetData);
    request.set_viewstate(state);
    Queue(pb::Command::SetIsPreviewPose, request);
    // Only a preview that starts shows the pose again: a closing one leaves the figure as it was before.
    if (resend && state == Preview::StartPreview) ShowChosenPose();
}

// ---- The use row

std::vector<ButtonParams> PosePreviewPage::UseRowStart(std::string_view key) const {
    std::vector<ButtonParams> row{
        Labelled("使用", SingleButton, UnSelected, key),
        Labelled("预览", SingleToggle, isPreview == Preview::StartPreview ? Selected : UnSelected, key),
        Labelled("加载道具", SingleToggle, PreferenceSettingCom::Values().isLoadPosePro ? Selected : UnSelected, key)};
    if (isPreview == Preview::StartPreview) row.push_back(PreviewNote("预览中\n使用保留", "使用"));
    return row;
}

ButtonParams PosePreviewPage::PreviewNote(std::string text, std::string_view keeper) const {
    // The cell has room for a few words; the line says it whole, once a preview.
    if (!std::exchange(previewTold_, true)) {
        EventManager::Tips(fmt::format("预览中：点「{}」保留这个{}，离开则恢复原样", keeper, Shown()));
    }
    ButtonParams note = Labelled(std::move(text), SingleButton, ButtonState::Disable, {});
    note.newEvent.clear();
    return note;
}

bool PosePreviewPage::OnUseRowClick(bool on, const std::string& label) {
    if (label == "加载道具") {
        PreferenceSettingCom::SetIsLoadPosePro(on);
    } else if (label == "使用") {
        if (!on) return true;
        if (isPreview == Preview::StartPreview) {
            SetIsPreviewPose(Preview::StopByUse, true);
            ShowUseRow();
        } else if (OwnTab()) {
            LoadSelfPose();
        } else {
            UseLibraryPose();
        }
    } else if (label == "预览") {
        SetIsPreviewPose(on ? Preview::StartPreview : Preview::StopByClose, true);
    } else {
        return false;
    }
    return true;
}

void PosePreviewPage::ChooseOwnPose(std::string file) {
    diyPosePath = std::move(file);
    ShowUseRow();
    if (isPreview == Preview::StartPreview) LoadSelfPose();
}

// ---- Leaving the page ends a preview

void PosePreviewPage::UpdateBottomIndex(bool, const std::any& row) {
    const auto* index = std::any_cast<int>(&row);
    if (isPreview == Preview::StartPreview && index && *index == 0) SetIsPreviewPose(Preview::StopByClose, true);
}

void PosePreviewPage::UpdateBottomIndexByRemove(const int& row) {
    if (isPreview == Preview::StartPreview && (row == 0 || row == 1)) SetIsPreviewPose(Preview::StopByClose, true);
}

}  // namespace KuvoLab
