#include "ui/timeline/time_line.h"

#include <algorithm>
#include <cmath>

#include "animation/commands/animation_com.h"
#include "animation/curves/anim_event.h"
#include "animation/keys/anim_com.h"
#include "animation/timeline/time_line_com.h"
#include "common/models/anim_model.h"
#include "core/events/event_manager.h"
#include "core/events/model_event.h"
#include "platform/base/engine_local.h"
#include "platform/canvas/canvas.h"
#include "platform/canvas/rect_transform.h"
#include "platform/canvas/scroll_view.h"
#include "platform/canvas/text_input.h"
#include "platform/input/input.h"
#include "ui/coordinator/shown_panels.h"
#include "ui/editor_keys.h"
#include "ui/timeline/curve/time_line_curve.h"
#include "ui/timeline/time_line_controller.h"
#include "ui/timeline/time_line_curve_calls.h"
#include "ui/timeline/track/time_line_track.h"
#include "ui/widgets/rows/button_group.h"
#include "ui/widgets/style/style.h"
#include "viewport/shortcuts/shortcut_key_com.h"

namespace KuvoLab {

namespace {

AnimModel& Model() { return AnimModel::Instance(); }

}  // namespace

int TimeLine::curFrame() { return Model().TimeLine_Frame; }
void TimeLine::SetCurFrame(int frame) { Model().TimeLine_Frame = frame; }
int TimeLine::beginFrame() { return Model().animBeginFrame; }
int TimeLine::endFrame() { return Model().animEndFrame; }
int TimeLine::playFrame() { return Model().animPlayFrame; }
int TimeLine::stopFrame() { return Model().animStopFrame; }

Ref<TimeLine> TimeLine::Create(Ref<Transform> parent) {
    const Ref<TimeLine> panel = CreateFloatingPanel<TimeLine>(templatePath, std::move(parent));
    panel->GetObject().SetActive(false);
    panel->Init();
    return panel;
}

void TimeLine::Init() {
    EventManager::AddEventListener(evtKey, this, &TimeLine::OnBtnClick);
    EventManager::AddEventListener(evtKey2, this, &TimeLine::OnBtnClick2);
    EventManager::AddEventListener(evtKey3, this, &TimeLine::OnBtnClick3);
    EventManager::AddEventListener(UIEvent::TIME_LINE_PANEL_UPDATE, this, &TimeLine::UpdateFrame);
    EventManager::AddEventListener(UIEvent::TIME_LINE_PANEL_UPDATE_FRAME_UI, this, &TimeLine::UpdateFrameUI);
    EventManager::AddEventListener(UIEvent::TIME_LINE_PANEL_UPDATE_PLAY_UI, this, &TimeLine::UpdatePlayUI);
    // However playing starts or stops (a key, the left bar, a staging preset), the play button follows.
    EventManager::AddEventListener(AnimEvent::PLAY_LISTEN, this, [this](bool) { UpdatePlayUI(); });
    EventManager::AddEventListener(UIEvent::TIME_LINE_CONTROLLER_UPDATE_YELLOW_LINE, this, [this] {
        if (controller) controller->UpdateClipYellowLine();
    });
    EventManager::AddEventListener(UIEvent::TIME_LINE_PANEL_MOVE, this, &TimeLine::Move);
    EventManager::AddEventListener(UIEvent::TIME_LINE_PANEL_REFRESH, this, &TimeLine::RefreshElements);
    EventManager::AddEventListener(UIEvent::TIME_LINE_TRACK_PANEL_REFRESH, this, &TimeLine::RefreshTrackPanel);
    EventManager::AddEventListener(valueKey, this, &TimeLine::OnValueChanged);
    EventManager::AddEventListener(UIEvent::TIME_LINE_PANEL_SCALE, this, &TimeLine::ScaleX);
    EventManager::AddEventListener(UIEvent::TIME_LINE_PANEL_SCALE2, this, &TimeLine::ScaleX2);
    EventManager::AddEventListener(UIEvent::TIME_LINE_PANEL_SCALE_ALL, this, &TimeLine::ScaleALL);
    EventManager::AddEventListener(MODEL_EVENT::CHANGE_ORIENTATION, this, &TimeLine::Resize);
    EventManager::AddEventListener(UIEvent::TIME_LINE_TRACK_EDIT_CLIP, this, &TimeLine::EditClip);
    EventManager::AddEventListener(ShortcutKeyCom::SHOTCUTKEY_EVENT, this, &TimeLine::ShortcutKey);

    // The curve editor shares the editors' area with the track editor.
    if (!curve) {
        if (const Ref<Transform> editors = GetTransform().Find("mainArea/editors"))
            curve = TimeLineCurve::Create(editors);
    }
    controller->Init(std::string(evtKey.text));
    CurveCalls::Hide(curve);
    if (track) track->Hide();
    curMode = TimeLineMode::Normal;

    RefreshElements(true);
    RefreshButtons();
    scaleX() = 20;
    ScaleUI();
    Resize(false);
}

void TimeLine::OnDestroy() {
    // The listeners stay for the process: they are owned by the panel's identity and fall silent with it.
    if (IsShowing()) Hide();
}

void TimeLine::Show() {
    GetObject().SetActive(true);
    Resize(false);
    RefreshElements(true);
    // The scene is posed again only where the time moved while the panel was away: at the frame it left, a change
    // that is not keyed yet (a pose just chosen) stays.
    const int frame = Model().TimeLine_Frame;
    if (hiddenAt_ == frame) {
        UpdateFrameUI(frame);
    } else {
        UpdateFrame(frame);
    }
    // Playing may have started or stopped from the left bar while the panel was away.
    UpdatePlayUI();
    ReportShown(true);
}

void TimeLine::Hide() {
    if (GetObject().IsActive()) hiddenAt_ = Model().TimeLine_Frame;
    GetObject().SetActive(false);
    ReportShown(false);
}

bool TimeLine::CurveShows() const { return CurveCalls::IsShowing(curve); }
bool TimeLine::TrackShows() const { return track && track->IsShowing(); }

void TimeLine::RefreshElements(bool isRefreshLeft) {
    if (!IsShowing()) return;
    Log("TIME_LINE_PANEL_REFRESH");
    AnimationCom::Get()->CheckAnimation(true);
    controller->Refresh();
    controller->UpdateElements();
    if (CurveShows()) {
        CurveCalls::Refresh(curve, isRefreshLeft);
    } else if (TrackShows()) {
        track->Refresh();
    }
}

void TimeLine::RefreshTrackPanel() {
    if (TrackShows()) track->Refresh();
}

// ---- Moving the current frame

void TimeLine::UpdateFrame(int frame) {
    SetCurFrame(frame);
    controller->MoveToFrame(frame);
    if (isEditingAnimationClip()) {
        TimeLineCom::Get()->PlayEditClipFrame(static_cast<float>(frame));
    } else if (CurveShows()) {
        CurveCalls::MoveToFrame(curve, frame);
    } else if (TrackShows()) {
        track->MoveToFrame(frame);
    }
    // Sets the model's frame, poses the scene there and tells everyone who follows the played frame.
    AnimCom::Seek(static_cast<float>(curFrame()));
    ShowFrameField();
}

void TimeLine::UpdateFrameUI(int frame) {
    SetCurFrame(frame);
    controller->MoveToFrame(frame);
    if (CurveShows()) {
        CurveCalls::MoveToFrame(curve, frame);
    } else if (TrackShows()) {
        track->MoveToFrame(frame);
    }
    ShowFrameField();
}

void TimeLine::Move(float progress) {
    const double span = static_cast<double>(endFrame()) - beginFrame();
    const int frame = beginFrame() + static_cast<int>(std::nearbyint(span * progress));
    if (frame == curFrame()) return;
    SetCurFrame(frame);
    controller->MovetoProgress(progress);
    if (CurveShows()) {
        CurveCalls::MovetoProgress(curve, progress);
    } else if (TrackShows()) {
        track->MovetoProgress(progress);
    }
    AnimCom::Seek(static_cast<float>(frame));
    RefreshFrameField(std::to_string(frame));
}

void TimeLine::ShortcutKey(const std::string& key) {
    if (key == ShortcutKeyCom::SHOTCUTKEY_KEY_SAV) UpdateFrame(beginFrame());
}

void TimeLine::ShowFrameField() { RefreshFrameField(fmt::format("{}/{}/{}", curFrame(), beginFrame(), endFrame())); }

void TimeLine::RefreshFrameField(const std::string& text) {
    if (!group1) return;
    ButtonParams field;
    field.name = text;
    group1->RefeshButtonByID("跳帧", field);
}

// ---- Modes

void TimeLine::NextMode() {
    switch (curMode) {
        case TimeLineMode::Normal:
            curMode = TimeLineMode::Curve;
            CurveCalls::Show(curve);
            CurveCalls::Refresh(curve, true);
            if (track) track->Hide();
            break;
        case TimeLineMode::Curve:
            curMode = TimeLineMode::Track;
            CurveCalls::Hide(curve);
            if (track) {
                track->Show();
                track->Refresh();
                track->Resize();
                // The rows open at the current frame, under the ruler's mark.
                track->MoveToFrame(curFrame());
            }
            break;
        case TimeLineMode::Track:
            curMode = TimeLineMode::Normal;
            CurveCalls::Hide(curve);
            if (track) track->Hide();
            break;
    }
    Resize(false);
}

void TimeLine::EditClip(bool isBegin) {
    controller->UpdateElements();
    isEditingAnimationClip() = isBegin;
    if (isBegin) {
        curMode = TimeLineMode::Curve;
        CurveCalls::Show(curve);
        CurveCalls::Refresh(curve, true);
        if (track) track->Hide();
    } else {
        curMode = TimeLineMode::Track;
        CurveCalls::Hide(curve);
        if (track) {
            track->Show();
            track->Refresh();
            track->Resize();
        }
    }
    Resize(false);
    RefreshButtons();
}

// ---- Zoom

void TimeLine::ScaleX(bool isBigger) {
    if (isBigger) {
        if (scaleX() >= maxScale) return;
        scaleX() += scaleStep;
    } else {
        if (scaleX() <= minScale) return;
        scaleX() -= scaleStep;
    }
    ScaleUI();
}

void TimeLine::ScaleX2(int scale) {
    if (scale < minScale || scale > maxScale || scale == scaleX()) return;
    scaleX() = scale;
    ScaleUI();
}

void TimeLine::ScaleALL(float scale) {
    // A scale of nothing or a mirror would leave the editors unusable for the rest of the session.
    if (!std::isfinite(scale) || scale <= 0) return;
    if (mainArea) mainArea->GetTransform().SetLocalScale({scale, scale, 1});
}

void TimeLine::ScaleUI() {
    controller->Scale();
    if (CurveShows()) CurveCalls::ScaleX(curve);
    if (TrackShows()) track->ScaleX();
}

void TimeLine::Update() {
    // A window resized without turning, or a left bar laid out anew, moves the panel too.
    const Ref<RectTransform> own = GetObject().GetComponent<RectTransform>();
    const Ref<RectTransform> parent = own ? own->Parent() : nullptr;
    if (parent && (parent->Size() != laidOutIn_ || LeftBarRect() != laidOutBeside_)) Resize(false);
    FitRows();
    // A held key zooms a level a frame, but not while it is being typed into a field.
    if (TextInput::Editing()) return;
    if (Input::IsHeld(Key::A)) ScaleX(true);
    if (Input::IsHeld(Key::D)) ScaleX(false);
}

void TimeLine::FitRows() {
    // A row measures itself against the screen, but the panel stands between the side bars: a row as long as the
    // screen would run out of the panel and over the view's own buttons, its last buttons out of reach.
    for (const Ref<ButtonGroup>& row : {group1, group3, extraGroup}) {
        if (!row || !row->scrollRect || !row->scrollRect->viewport || !row->GetObject().IsActive()) continue;
        const Vec2 size = row->GetRect().Size();
        const bool longer = row->GetWidth() > size.x + 0.5f;
        const bool sized = std::abs(row->scrollRect->viewport->Size().x - size.x) < 0.5f;
        if (longer && (!row->isScrollAble || !sized)) {
            row->EnableScroll(size);
        } else if (!longer && !sized) {
            row->EnableScroll(size);
            row->DisableScroll();
        }
    }
}

float TimeLine::NormalHeight(bool withExtraRow) {
    // The button rows, the ruler's texts and strip, and the gaps around them.
    return (withExtraRow ? 3 : 2) * (Style::kCell + Style::kGap) + 40 + 96 + 3 * Style::kGap;
}

void TimeLine::ShowExtraGroup(bool show) {
    if (!extraGroup) return;
    extraGroup->GetObject().SetActive(show);
    Resize(false);
}

void TimeLine::Resize(bool /*isPortrait*/) {
    const Ref<RectTransform> own = GetObject().GetComponent<RectTransform>();
    if (!own) return;
    // Upright it spans the screen above the bottom menu; on a wide screen it sits lower, between the side bars. It
    // grows by the editor that shows, as far as the top rows leave room.
    const Ref<RectTransform> parent = own->Parent();
    const Vec2 screen = parent ? parent->Size() : own->Size();
    const bool wide = screen.x > screen.y;
    const float bottom = wide ? kBottomWide : kBottom;
    float left = wide ? kWideLeft : Style::kGap;
    const float right = wide ? kWideRight : Style::kGap;
    const bool extra = extraGroup && extraGroup->GetObject().IsActive();
    const float room = screen.y - bottom - Style::kBelowTopRows - NormalHeight(extra);
    const float editor = std::clamp(room, kMinEditorHeight, kEditorHeight);
    const float height = NormalHeight(extra) + (curMode == TimeLineMode::Normal ? 0 : editor);
    // Upright in a window too low for it to stay under the left tool bar, it begins right of the bar.
    laidOutIn_ = screen;
    laidOutBeside_ = LeftBarRect();
    const Ref<Canvas> canvas = Canvas::Of(*this);
    const float scale = canvas && canvas->ScaleFactor() > 0 ? canvas->ScaleFactor() : 1;
    if (!wide && laidOutBeside_ && (bottom + height) * scale > laidOutBeside_->y) {
        left = std::max(left, laidOutBeside_->Max().x / scale + Style::kGap);
    }
    if (mainArea) {
        mainArea->SetOffsets({0, Style::kGap}, {0, -(Style::kGap + (extra ? 3 : 2) * (Style::kCell + Style::kGap))});
    }
    own->SetAnchoredPosition({(left - right) / 2, bottom});
    own->SetSizeDelta({-(left + right), height});
    const Vec2 size = own->Size();
    controller->ResizeOnChangeScreen(size.x, size.y);
    if (CurveShows()) CurveCalls::Resize(curve, size.x, size.y);
    if (TrackShows()) track->ResizeOnChangeScreen(size.x, size.y);
}

namespace {

/// What `TimeLine` keeps for the whole editor, one per engine: the next engine in the process starts from these values.
struct TimeLineState {
    int scaleX = 20;
    bool isEditingAnimationClip = false;
};

}  // namespace

int& TimeLine::scaleX() { return EngineLocal<TimeLineState>().scaleX; }
bool& TimeLine::isEditingAnimationClip() { return EngineLocal<TimeLineState>().isEditingAnimationClip; }

}  // namespace KuvoLab
