/*
 * Keeps a small playback bar in step with the animation of the first selected object. While the
 * bar is shown, a routine reads that animation into `curData` and redraws the name, toggle, slider
 * and times from it. User input takes the opposite way: the button and slider raise events, and
 * the handlers turn these into commands that carry the index from `curData`. The handlers do not
 * redraw anything themselves, so a change shows up at a later refresh. The template has to be
 * registered before `Create` is called.
 */
#include "ui/timeline/time_line_view_new.h"

#include <cmath>

#include "animation/commands/animation_com.h"
#include "core/bus/native_bridge.h"
#include "core/bus/protocal_tools.h"
#include "core/events/event_manager.h"
#include "core/events/ui_event.h"
#include "platform/assets/resources.h"
#include "platform/canvas/rect_transform.h"
#include "platform/canvas/text.h"
#include "scene/archive/archive_base.h"
#include "ui/widgets/buttons/common_button.h"
#include "ui/widgets/buttons/common_slider.h"
#include "ui/widgets/helpers/template_parts.h"
#include "ui/widgets/style/style.h"
#include "viewport/selection/obj_select_com.h"
#include "viewport/selection/obj_tran_info.h"

namespace KuvoLab {

namespace {

// Pause between two reads while the bar is shown, so about five a second.
constexpr double kRefreshSeconds = 0.2;

// Removes every occurrence of both marks from a copy of the name: "Box_parent(Clone)" becomes
// "Box". The search restarts at the beginning after each removal, so a mark that forms when its
// neighbours close up is caught as well.
std::string WithoutDecorations(std::string name) {
    for (const std::string_view part : {"_parent", "(Clone)"}) {
        for (size_t at = name.find(part); at != std::string::npos; at = name.find(part)) name.erase(at, part.size());
    }
    return name;
}

// Parameters that carry a button state and leave all other fields at their defaults, for a refresh
// that concerns nothing but the state.
ButtonParams StateOnly(ButtonState state) {
    ButtonParams params;
    params.beginState = state;
    return params;
}

}  // namespace

Ref<TimeLineViewNew> TimeLineViewNew::Create(Ref<Transform> parent) {
    const Ref<SceneObject> object = Resources::Instantiate(templatePath, std::move(parent));
    const Ref<TimeLineViewNew> bar = object->GetComponent<TimeLineViewNew>();
    // The component is looked up on the instance, so a template registered without it fails here
    // with its path and not later on a null bar.
    if (!bar) throw Error("The template {} carries no TimeLineViewNew", templatePath);
    // Hidden before Init, which fills the texts and states but does not start the refresh routine.
    // Only Show does that.
    object->SetActive(false);
    bar->Init();
    return bar;
}

void TimeLineViewNew::Init() {
    EventManager::AddEventListener(evtKey, this, &TimeLineViewNew::OnBtnClick);
    EventManager::AddEventListener(valueKey, this, &TimeLineViewNew::OnValueChanged);
    EventManager::AddEventListener(UIEvent::TIME_LINE_PANEL_REFRESH, this, [this](const bool&) { Refresh(); });
    // The same key is given for all three slider events, so whichever of them is raised arrives in
    // OnValueChanged.
    if (slider)
        slider->SetEvent(std::string(valueKey.text), std::string(valueKey.text), std::string(valueKey.text),
                         std::string("TimelineSlider"));
    if (playBtn) {
        ButtonParams play;
        play.name = "暂停/播放";
        play.type = ButtonType::SingleToggle;
        play.beginState = ButtonState::UnSelected;
        // The toggle raises the key registered above, which is how a press gets to OnBtnClick.
        play.newEvent = std::string(evtKey.text);
        play.eventParms = std::string("暂停/播放");
        TemplateParts::Apply(*playBtn, play);
    }
    Refresh();
}

// Stops the routine, whose body uses `this` and must not run on after the bar is gone.
void TimeLineViewNew::OnDestroy() { Hide(); }

void TimeLineViewNew::Show() {
    // Has to come before the routine starts, because its loop ends as soon as the object is
    // inactive in the hierarchy. Under a hidden parent it ends at once, and it takes another Show
    // to start it again.
    GetObject().SetActive(true);
    // A second Show replaces the running loop, so there is one loop at a time.
    aniCor.Stop();
    aniCor = StartRoutine([this]() -> Routine {
        while (GetObject().IsActiveInHierarchy()) {
            Refresh();
            co_await platform::Seconds(kRefreshSeconds);
        }
    });
}

void TimeLineViewNew::Hide() {
    aniCor.Stop();
    GetObject().SetActive(false);
}

void TimeLineViewNew::Refresh() {
    const Ref<ObjSelectCom> selection = ObjSelectCom::Get();
    const Shared<ObjTranInfo> first =
        selection && !selection->selectTranList.empty() ? selection->selectTranList.front() : nullptr;
    // An empty selection and an object without an archive are treated alike: the controls are
    // disabled and the name asks for a choice.
    if (!first || !first->archiveBase) {
        SetEmpty();
        if (assetName) assetName->SetText("请选择资源");
        return;
    }
    // The archive's index identifies the animation. The answer is stored whole, because the event
    // handlers take the index for their commands from it.
    curData = AnimationCom::Get()->GetAnimationData(first->archiveBase->index);
    if (curData.hasanimate()) {
        if (assetName) assetName->SetText(WithoutDecorations(first->archiveBase->GetObject().name));
        SetHasAnimate();
    } else {
        if (assetName) assetName->SetText("该资源\n无动画");
        SetEmpty();
    }
}

void TimeLineViewNew::SetEmpty() {
    if (playBtn) playBtn->Refesh(StateOnly(ButtonState::Disable));
    if (curTime) curTime->SetText("");
    if (endTime) endTime->SetText("");
    if (slider) {
        slider->dragable = false;
        slider->SetValue(0);
    }
}

// Example: progress 2.25 with an end time of 4 gives a share of 0.25, so the slider stands at 25
// and the times read 1.00 and 4.00. At exactly 3 the share is 0 and the bar is back at its start.
void TimeLineViewNew::SetHasAnimate() {
    if (playBtn) playBtn->Refesh(StateOnly(curData.isplay() ? ButtonState::Selected : ButtonState::UnSelected));
    // Whole loops are counted in the integer part.
    const float share = curData.progress() - std::floor(curData.progress());
    if (slider) {
        slider->dragable = true;
        slider->SetValue(share * 100);
    }
    if (curTime) curTime->SetText(fmt::format("{:.2f}", share * curData.endtime()));
    if (endTime) endTime->SetText(fmt::format("{:.2f}", curData.endtime()));
}

void TimeLineViewNew::OnBtnClick(bool isOn, const std::any& /*label*/) {
    pb::TimeLineOperation request;
    request.set_opertype(pb::TimeLineOperation::SetPlaying);
    request.set_index(curData.index());
    // Sends the state the toggle has just taken, not a request to flip, so repeating the command
    // asks for the same result.
    request.set_isplay(isOn);
    NativeBridge::RecvProtocal(ProtocalTools::PackCmd(pb::Command::TimeLineOperation, request));
}

void TimeLineViewNew::OnValueChanged(float value, const std::any& /*label*/) {
    pb::TimeLineOperation request;
    request.set_opertype(pb::TimeLineOperation::SetProgress);
    request.set_index(curData.index());
    // The slider counts from 0 to 100 and the command from 0 to 1: 25 is sent as 0.25. This undoes
    // the factor in SetHasAnimate and must change with it.
    request.set_progress(value * 0.01f);
    NativeBridge::RecvProtocal(ProtocalTools::PackCmd(pb::Command::TimeLineOperation, request));
}

// ---- Template: the name on the left, then the play toggle, the slider and the two times.

namespace {

using namespace Style;

// Lays the parts out from the left as name, button and slider, with the two times placed from the
// right edge. The fields filled here are the ones the class tests for null before use.
void BuildTimelineView(SceneObject& root) {
    RectTransform& rect = *root.AddComponent<RectTransform>();
    rect.SetAnchors({0.5f, 0});
    rect.SetPivot({0.5f, 0});
    rect.SetAnchoredPosition({0, 420});
    rect.SetSizeDelta({900, kCell + 2 * kGap});
    AddPanelFrame(root);
    TimeLineViewNew& bar = *root.AddComponent<TimeLineViewNew>();
    SceneObject& name = AddRect(root, "assetName", {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {kGap, 0}, {180, kCell});
    bar.assetName = &AddLabel(name, "", kSmallTextSize, {0, 0.5f});
    // The x is the button's centre: a gap, the 180 wide name, another gap and half a cell.
    bar.playBtn = &TemplateParts::AddButton(root, "playBtn", {0, 0.5f}, {180 + 2 * kGap + kCell / 2, 0});
    const Ref<SceneObject> slider = Resources::Instantiate("Prefab/UIPrefabs/CommonSlider", root.GetTransform());
    slider->name = "slider";
    // Only anchor and position are set here; the slider's size stays as its own template made it.
    RectTransform& track = *slider->GetComponent<RectTransform>();
    track.SetAnchors({0, 0.5f});
    track.SetAnchoredPosition({180 + kCell + 3 * kGap + 200, 0});
    bar.slider = slider->GetComponent<CommonSlider>();
    SceneObject& now = AddRect(root, "curTime", {1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {-110, 0}, {90, kCell});
    bar.curTime = &AddLabel(now, "", kSmallTextSize);
    SceneObject& total = AddRect(root, "endTime", {1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {-kGap, 0}, {90, kCell});
    bar.endTime = &AddLabel(total, "", kSmallTextSize, {1, 0.5f});
}

}  // namespace

void RegisterTimeLineViewNewTemplate() {
    Resources::RegisterTemplate(TimeLineViewNew::templatePath, BuildTimelineView);
}

}  // namespace KuvoLab
