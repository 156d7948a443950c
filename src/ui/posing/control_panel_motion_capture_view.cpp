/*
 * Builds the motion-capture controls and the pictures they steer, and turns clicks into capture
 * events or saved poses. `Refresh` lays out the grids for the current `captureType` and indexes
 * the buttons by name in `buttonDic`; clicks then reach `OnBtnClick` as a label and an on flag.
 * The Chinese labels are therefore keys as well as text: tables, grids, lookups and comparisons
 * must spell them alike. Saving runs from `SaveCapture`, which picks the targets, through
 * `SavePose` to the `ArchiveCom`. The older view at the end keeps its own state and shares only
 * helpers such as `Turn` and `Flip`.
 */
#include "ui/posing/control_panel_motion_capture_view.h"

#include <chrono>
#include <filesystem>

#include <fmt/chrono.h>

#include "common/models/layer_model.h"
#include "core/events/event_manager.h"
#include "core/events/mo_cap_event.h"
#include "core/events/ui_event.h"
#include "core/world/world.h"
#include "platform/assets/resources.h"
#include "platform/canvas/picture.h"
#include "platform/canvas/rect_transform.h"
#include "platform/canvas/text.h"
#include "platform/runtime/clock.h"
#include "scene/archive/archive_com.h"
#include "ui/framework/base_view.h"
#include "ui/posing/control_panel_templates.h"
#include "ui/posing/control_panel_view_tools.h"
#include "ui/widgets/helpers/parameter_text.h"
#include "ui/widgets/rows/button_group.h"
#include "ui/widgets/style/style.h"

namespace KuvoLab {
namespace {

using namespace ControlPanelTools;
using CaptureType = ControlPanelMotionCaptureViewNew::CaptureType;

// Centred at y 40 in `BuildTemplate`, a height of 330 puts the lower edge at 40 - 165 = -125, so
// the first row of body parts at y -168 lies below it. A taller preview would need those rows
// moved.
constexpr Vec2 kPreview{440, 330};

// One switch of the centre frame and the body part its event names. The positions form columns at
// x -140, 0 and 140 and rows 62 apart: -168, -230, -292.
struct Part {
    std::string_view label;
    MocapBodyType body;
    Vec2 position;
};
// Under the preview, in the order of the figure from the head down.
constexpr Part kBodyParts[] = {
    {"全身", MocapBodyType::All, {-140, -168}},   {"头部", MocapBodyType::Head, {0, -168}},
    {"腰部", MocapBodyType::Spine, {140, -168}},  {"左臂", MocapBodyType::LeftArm, {-140, -230}},
    {"右臂", MocapBodyType::RightArm, {0, -230}}, {"左腿", MocapBodyType::LeftLeg, {-140, -292}},
    {"右腿", MocapBodyType::RightLeg, {0, -292}},
};

// Pairs a hand switch's label with the value its event carries. It holds no position, because the
// hand switches sit in a corner grid that `Refresh` fills only for the hand kind.
struct HandPart {
    std::string_view label;
    MocapHandType hand;
};
// Only `OnBtnClick` reads this table; `Refresh` lists the same three labels again in its own
// order. A label changed in just one of the two places would leave its click without an entry
// here.
constexpr HandPart kHands[] = {
    {"双手", MocapHandType::All},
    {"左手", MocapHandType::LeftHand},
    {"右手", MocapHandType::RightHand},
};

// Each text is also the button's name, and `curCaptureWay` is compared with it to decide which
// button starts selected. Before a way is chosen none matches, so all of them start unselected.
constexpr std::string_view kWays[] = {"使用照片", "使用视频", "使用镜头", "使用外设"};

// Adds to the angle the picture already has, so turns build up: four turns of 90 make a full
// circle. The transform is changed and not the texture, so the next texture shown on the image is
// turned as well.
void Turn(const Ref<RawImage>& image, float degrees) {
    if (!image) return;
    const Vec3 angles = image->GetTransform().LocalEulerAngles();
    image->GetTransform().SetLocalEulerAngles({angles.x, angles.y, angles.z + degrees});
}

// Mirrors by negating one scale axis: 0 negates x (left and right swap), any other value negates
// y. A scale of (1, 1, 1) becomes (-1, 1, 1), and a second flip on the same axis restores it.
void Flip(const Ref<RawImage>& image, int axis) {
    if (!image) return;
    Vec3 scale = image->GetTransform().LocalScale();
    (axis == 0 ? scale.x : scale.y) *= -1;
    image->GetTransform().SetLocalScale(scale);
}

Ref<RawImage> AddPreview(SceneObject& parent, Vec2 position, Vec2 size) {
    SceneObject& frame = Style::AddRect(parent, "preview", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, position, size);
    Style::AddCellBackground(frame, ButtonDefines::enableColor, Style::kCellRadius);
    // Until the capture shows a picture, a camera says what goes here; the picture covers it.
    Style::AddIcon(Style::AddFill(frame, "placeholder"), "videocam", 64, Style::kDimTextColor).catchesPointer = false;
    SceneObject& picture = Style::AddFill(frame, "image", 4);
    const Ref<RawImage> image = picture.AddComponent<RawImage>();
    image->color = Color{1, 1, 1, 1};
    image->catchesPointer = false;
    // The picture starts hidden so that the placeholder shows. `OnBtnClick` activates it once
    // there is a texture and capture is running.
    picture.SetActive(false);
    return image;
}

/// Writes the bound figure's pose of `target` into the user's own poses; false when nothing was written.
bool SavePose(pb::SaveKuvoPose::OperTarget target) {
    const Ref<ArchiveCom> archive = World::Com<ArchiveCom>();
    // Without an archive nothing can be stored; the false makes `SaveCapture` report a failed
    // save.
    if (!archive) return false;
    // The pose goes among the user's own poses of its kind, under the time it was taken.
    const auto now = std::chrono::floor<std::chrono::seconds>(platform::Clock::WallTime());
    pb::SaveKuvoPose request;
    request.set_opertype(pb::SaveKuvoPose::Save);
    request.set_opertarget(target);
    // Formatting the name or converting the path to a string can throw. Such a failure is logged
    // and becomes false, so a caller saving several targets can go on to the next one.
    try {
        // Two poses taken within one second both stay: the later one takes the next free number.
        const std::string stamp = fmt::format("动作捕捉{:%Y%m%d%H%M%S}", now);
        std::filesystem::path file = ArchiveCom::ItemFile(target, stamp);
        std::error_code ignored;
        // Numbering starts at 2: the first file has the bare stamp, the next ends in `_2`, then
        // `_3`. With an error code `exists` does not throw but returns false, so a path that
        // cannot be examined ends the loop and is used as it is.
        for (int n = 2; std::filesystem::exists(file, ignored); ++n) {
            file = ArchiveCom::ItemFile(target, fmt::format("{}_{}", stamp, n));
        }
        request.set_path(file.string());
    } catch (const std::exception& failure) {
        LogError("{}", failure.what());
        return false;
    }
    return archive->SaveItem(request);
}

}  // namespace

// ---- The viewer

Ref<MotionCaptureViewer> MotionCaptureViewer::Create(Ref<Transform> parent) {
    const Ref<MotionCaptureViewer> viewer =
        Resources::Instantiate(templatePath, std::move(parent))->GetComponent<MotionCaptureViewer>();
    // A template without the component is a setup error and stops here, so callers may use the
    // result without a check.
    if (!viewer) throw Error("The template {} carries no MotionCaptureViewer", templatePath);
    return viewer;
}

void MotionCaptureViewer::Refresh(Shared<Texture> tex) {
    if (!image) return;
    // The test for a texture must come before the move below, which empties `tex`. A null texture
    // hides the image and clears what it held.
    image->GetObject().SetActive(static_cast<bool>(tex));
    image->texture = std::move(tex);
}

void MotionCaptureViewer::Show() { GetObject().SetActive(true); }

void MotionCaptureViewer::Hide() { GetObject().SetActive(false); }

void MotionCaptureViewer::OnDestroy() { GetObject().Destroy(); }

// ---- The capture view

void ControlPanelMotionCaptureViewNew::BuildTemplate(SceneObject& view) {
    SceneObject& center = AddSubViewFrame(view);
    const Ref<RawImage> image = AddPreview(center, {0, 40}, kPreview);
    for (const Part& part : kBodyParts) AddTextHandle(center, std::string(part.label), part.position);
    // Takes the third place of the second row, which `kBodyParts` leaves free. It is kept out of
    // that table because its click posts a face event and not a body part.
    AddTextHandle(center, "固定位置", {140, -230});
    view.AddComponent<ControlPanelMotionCaptureViewNew>()->image = image;
}

void ControlPanelMotionCaptureViewNew::OnCreate() {
    // Set before the base class sets itself up, and before the switches below are built with this
    // key.
    eventKey = viewEventKey;
    ControlPanelBaseView::OnCreate();
    // The body parts and the fixed face are switches that start on.
    for (auto& [name, button] : buttonDic)
        button->Init(GridButton(name, ButtonType::SingleToggle, ButtonState::Selected, eventKey));
}

void ControlPanelMotionCaptureViewNew::Show() {
    ControlPanelBaseView::Show();
    // The viewer is parented to the UI layer and not to this view, so it does not follow the
    // view's visibility by itself; `Show` and `Hide` must pass each change on. It is made once and
    // reused afterwards.
    if (!viewer) viewer = MotionCaptureViewer::Create(LayerModel::Instance().GetLayer(KVUILayer::UI));
    viewer->Show();
}

void ControlPanelMotionCaptureViewNew::Hide() {
    ControlPanelBaseView::Hide();
    if (viewer) viewer->Hide();
}

void ControlPanelMotionCaptureViewNew::Refresh() {
    // The index is emptied first so that no button of the previous layout can be found by name. It
    // is filled again at the end; if `round` is missing it stays empty, and `SwitchButton` and
    // `IsOn` then find nothing.
    buttonDic.clear();
    std::vector<ButtonParams> ways;
    for (const std::string_view way : kWays)
        ways.push_back(GridButton(std::string(way), ButtonType::SingleToggle,
                                  way == curCaptureWay ? ButtonState::Selected : ButtonState::UnSelected, eventKey));
    FillGrid(leftUpGrid, ways, kDown);

    std::vector<ButtonParams> lower;
    for (const char* label : {"旋转", "垂直翻转", "水平翻转"})
        lower.push_back(GridButton(label, ButtonType::SingleButton, ButtonState::Enable, eventKey));
    // The body kind gets only "后镜头", the face kind only "前镜头", each selected. The hand kind gets
    // both, with "后镜头" selected, so exactly one lens starts selected in every kind.
    if (captureType != CaptureType::Body)
        lower.push_back(GridButton("前镜头", ButtonType::SingleToggle,
                                   captureType == CaptureType::Face ? ButtonState::Selected : ButtonState::UnSelected,
                                   eventKey));
    if (captureType != CaptureType::Face)
        lower.push_back(GridButton("后镜头", ButtonType::SingleToggle, ButtonState::Selected, eventKey));
    FillGrid(leftDownGrid, lower, kUp);

    if (rightUpGrid) {
        // This toggle's name follows `isMocaping`, but its clicks carry the fixed label "播放/暂停捕捉".
        // `OnBtnClick` can thus recognise it in either state, and has to keep the name in step
        // itself.
        FillGrid(rightUpGrid,
                 {GridButton(isMocaping ? "开启捕捉" : "暂停捕捉", ButtonType::SingleToggle,
                             isMocaping ? ButtonState::Selected : ButtonState::UnSelected, eventKey, "播放/暂停捕捉"),
                  GridButton("保存动作", ButtonType::SingleButton, ButtonState::Enable, eventKey),
                  GridButton("保存动画", ButtonType::SingleButton, ButtonState::Enable, eventKey)},
                 kDown);
    }
    // For the other kinds the list stays empty and is still passed to the grid, so that hand
    // switches from an earlier kind do not remain.
    std::vector<ButtonParams> hands;
    if (captureType == CaptureType::Hand) {
        for (const char* label : {"右手", "左手", "双手"})
            hands.push_back(GridButton(label, ButtonType::SingleToggle, ButtonState::Selected, eventKey));
    }
    FillGrid(rightDownGrid, hands, kUp);

    // Every control that shows, the grids' included, is found by its name; a later one replaces an earlier one.
    if (!round) return;
    for (const Ref<ControlPanelBaseButton>& button :
         round->GetObject().GetComponentsInChildren<ControlPanelBaseButton>())
        buttonDic[button->GetObject().name] = button;
}

void ControlPanelMotionCaptureViewNew::UpdateData() {
    // Of the ways, only the camera is opened again here; photo and video are opened by the click
    // that chooses them.
    if (curCaptureWay == "使用镜头") OpenCapture();
}

void ControlPanelMotionCaptureViewNew::SwitchCaptureType(CaptureType type) {
    // Leaving early keeps the lens and hand switches as the user set them, since `Refresh` would
    // rebuild them in their starting states.
    if (type == captureType) return;
    captureType = type;
    Refresh();
}

void ControlPanelMotionCaptureViewNew::SwitchButton(const std::string& name, ButtonState state) {
    // A name that is not in the current layout is ignored. `OnBtnClick` relies on this: for the
    // body kind, choosing "后镜头" also tries to unselect "前镜头", which that layout does not have.
    if (const auto found = buttonDic.find(name); found != buttonDic.end() && found->second)
        found->second->SwitchState(state);
}

void ControlPanelMotionCaptureViewNew::OpenCapture() {
    // Before the first `Show` there is no viewer, so an empty reference takes its place and the
    // event keeps its two arguments.
    EventManager::Post(MoCapEvent::OPEN_MOCAP, image, viewer ? viewer->image : Ref<RawImage>());
}

void ControlPanelMotionCaptureViewNew::OnBtnClick(bool isOn, const std::any& param) {
    const std::string label = StringParameter(param);
    Log("{}", label);
    if (label == "使用照片" || label == "使用视频" || label == "使用镜头") {
        // The old way is unselected before the new one is selected. In this order, clicking the
        // current way again leaves it selected, whatever `isOn` says.
        if (!curCaptureWay.empty()) SwitchButton(curCaptureWay, ButtonState::UnSelected);
        curCaptureWay = label;
        SwitchButton(label, ButtonState::Selected);
        EventManager::Post(MoCapEvent::CHANGE_MOCAP_WAY, label == "使用照片"   ? MocapWay::Photo
                                                         : label == "使用视频" ? MocapWay::Video
                                                                               : MocapWay::Camera);
        // The way has been posted by now, so capture opens after the source is set. While paused,
        // only the choice is recorded and posted. The picture is uncovered only if it already has
        // a texture; otherwise the placeholder stays.
        if (isMocaping) {
            OpenCapture();
            if (image && image->texture) image->GetObject().SetActive(true);
        }
        return;
    }
    if (label == "播放/暂停捕捉") {
        isMocaping = isOn;
        // `isOn` is the new state, so the button is still filed under the name of the opposite
        // one: switching on looks for "暂停捕捉" and renames it to "开启捕捉", the same pairing `Refresh`
        // uses.
        const std::string oldName = isOn ? "暂停捕捉" : "开启捕捉";
        if (const auto found = buttonDic.find(oldName); found != buttonDic.end()) {
            // The reference is copied before the erase, which invalidates `found`. Filing the
            // button under its new name lets the next click find it.
            const Ref<ControlPanelBaseButton> toggle = found->second;
            buttonDic.erase(found);
            toggle->SetName(isOn ? "开启捕捉" : "暂停捕捉");
            buttonDic[toggle->GetObject().name] = toggle;
        }
        // The event asks whether to pause, the reverse of the switch: on posts false, off posts
        // true.
        EventManager::Post(MoCapEvent::PAUSE_MOCAP, !isOn);
        if (image) image->GetObject().SetActive(isOn && image->texture);
        return;
    }
    if (label == "前镜头" || label == "后镜头") {
        const bool front = label == "前镜头";
        // The two lenses exclude each other, so the other one is switched off whatever `isOn`
        // says. The event carries 0 for the front lens and 1 for the back one.
        SwitchButton(front ? "后镜头" : "前镜头", ButtonState::UnSelected);
        SwitchButton(label, ButtonState::Selected);
        EventManager::Post(MoCapEvent::CHANGE_MOCAP_CAM, front ? 0 : 1);
        return;
    }
    // Turning and flipping act on the preview inside the view only; the floating viewer's image
    // keeps its orientation.
    if (label == "旋转") return Turn(image, 90);
    if (label == "垂直翻转") return Flip(image, 1);
    if (label == "水平翻转") return Flip(image, 0);
    for (const Part& part : kBodyParts) {
        if (label == part.label) return EventManager::Post(MoCapEvent::CHANGE_MOCAP_BODY, part.body, isOn);
    }
    for (const HandPart& hand : kHands) {
        if (label == hand.label) return EventManager::Post(MoCapEvent::CHANGE_MOCAP_HAND, hand.hand, isOn);
    }
    if (label == "固定位置") return EventManager::Post(MoCapEvent::CHANGE_MOCAP_FACE, isOn);
    if (label == "保存动作") SaveCapture();
}

bool ControlPanelMotionCaptureViewNew::IsOn(const std::string& name) const {
    const auto found = buttonDic.find(name);
    // A button that is absent counts as off.
    return found != buttonDic.end() && found->second && found->second->isSelected;
}

void ControlPanelMotionCaptureViewNew::SaveCapture() {
    std::vector<pb::SaveKuvoPose::OperTarget> targets;
    switch (captureType) {
        case CaptureType::Body: targets = {pb::SaveKuvoPose::Pose}; break;
        case CaptureType::Face: targets = {pb::SaveKuvoPose::Face}; break;
        case CaptureType::Hand:
            // A hand is captured while its own switch or "双手" is on; each captured hand is saved as its own pose.
            if (IsOn("左手") || IsOn("双手")) targets.push_back(pb::SaveKuvoPose::LeftHand);
            if (IsOn("右手") || IsOn("双手")) targets.push_back(pb::SaveKuvoPose::RightHand);
            break;
    }
    // Only the hand kind can arrive here with no target, when all three hand switches are off.
    // With "双手" on, both hands are listed once each, whatever their own switches say.
    if (targets.empty()) return EventManager::Tips("没有捕捉的手");
    bool saved = true;
    // `SavePose` stands before `&& saved` so that it runs for every target. The other way round, a
    // failed left hand would keep the right hand from being saved. One failure is enough for the
    // failure message.
    for (const pb::SaveKuvoPose::OperTarget target : targets) saved = SavePose(target) && saved;
    EventManager::Tips(saved ? "已保存" : "保存失败");
}

// ---- The older view

void ControlPanelMotionCaptureView::OnCreate() {
    eventKey = viewEventKey;
    EventManager::AddEventListener(EventKey<bool, std::any>{eventKey}, this,
                                   &ControlPanelMotionCaptureView::OnBtnClick);
    EventManager::AddEventListener(EventKey<Shared<Texture>>{imageEvent}, this,
                                   &ControlPanelMotionCaptureView::RefreshImage);
}

void ControlPanelMotionCaptureView::OnDestroy() {
    // Removal names the same key, object and method as `OnCreate`, so `eventKey` must not change
    // between the two.
    EventManager::RemoveEventListener(EventKey<bool, std::any>{eventKey}, this,
                                      &ControlPanelMotionCaptureView::OnBtnClick);
    EventManager::RemoveEventListener(EventKey<Shared<Texture>>{imageEvent}, this,
                                      &ControlPanelMotionCaptureView::RefreshImage);
}

void ControlPanelMotionCaptureView::Refresh() {
    if (!buttonGroup) return;
    std::vector<ButtonParams> buttons;
    for (const char* label : {"脸部", "左手", "右手", "左脚", "右脚", "全身"})
        buttons.push_back(GridButton(label, ButtonType::SingleToggle, ButtonState::UnSelected, eventKey));
    buttons.push_back(GridButton("暂停/播放", ButtonType::SingleToggle, ButtonState::Selected, eventKey));
    for (const char* label : {"切换摄像", "水平翻转", "垂直翻转", "向右旋转"})
        buttons.push_back(GridButton(label, ButtonType::SingleButton, ButtonState::Enable, eventKey));
    buttonGroup->RefeshButtons(buttons);
    if (const Ref<RectTransform> rect = GetComponent<RectTransform>()) buttonGroup->EnableScroll(rect->Size());
}

void ControlPanelMotionCaptureView::RefreshImage(const Shared<Texture>& tex) {
    // A texture that arrives while the view is inactive is dropped and not kept for later.
    if (!GetObject().IsActiveInHierarchy() || !image) return;
    image->texture = tex;
    // Has to follow the assignment, because the size is taken from the texture now set.
    image->SetNativeSize();
}

void ControlPanelMotionCaptureView::OnBtnClick(bool isOn, const std::any& param) {
    if (!isOn) return;
    const std::string label = StringParameter(param);
    Log("{}{}", eventKey, label);
    if (label == "垂直翻转")
        Flip(image, 1);
    else if (label == "水平翻转")
        Flip(image, 0);
    else if (label == "向右旋转")
        Turn(image, 90);
}

}  // namespace KuvoLab
