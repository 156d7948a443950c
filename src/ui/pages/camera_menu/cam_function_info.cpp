/*
 * Runs the function menu of a camera: its type switches, its mask and its 3D notes. OnBtnClick
 * routes a tapped entry to the method that fills the function row, or posts the view entry on to
 * another page. Mask taps write to the camera's record and then send the whole mask; note taps
 * only queue a request, and a timer rebuilds the page from the record afterwards. The mask
 * handlers work on curCam, set when the mask page opens, and the note handlers on curSelect, the
 * chosen title. After keys or undo change the record, OnUndoFinish refreshes the buttons in place.
 */
#include <algorithm>

#include "common/timers/global_time_com.h"
#include "platform/base/text.h"
#include "scene/cameras/archive_camera.h"
#include "ui/editor_keys.h"
#include "ui/pages/bottom_menu/bottom_menu_info.h"
#include "ui/pages/camera_menu/camera_pages.h"
#include "ui/pages/camera_menu/function_page_keys.h"
#include "ui/pages/page_rows.h"
#include "ui/widgets/composites/group_buttons.h"
#include "ui/widgets/composites/text_widgets.h"
#include "ui/widgets/style/button_defines.h"
#include "viewport/cameras/camera_com.h"

namespace KuvoLab {

using namespace PageRows;
using namespace FunctionPageKeys;
using CameraRows::Current;
using Edit = pb::EditCameraNode;
using enum ButtonType;

namespace {

// The note list has a row of its own below the function row, so that notes and their details show
// together.
constexpr int kFunctionRow = 4, kNoteListRow = 5;

int Row(int offset) { return BottomMenuInfo::camUIIndex() + offset; }

/// The sizes of the ratio classes, lying.
constexpr std::pair<int, int> kRatioSizes[] = {{1, 1}, {16, 9}, {5, 4}, {7, 5}, {4, 3}};

std::string OpacityLabel(float opacity) { return TwoPlaces(opacity); }

// Fills in the state alone; the row and the caption pick the button, so the caption must be the
// one with which the button was built.
void PostStateByLabel(const std::string& label, bool on) {
    ButtonParams fields;
    fields.beginState = OnOff(on);
    EventManager::Post(UIEvent::MAIN_UI_REFRESH_BUTTON_BOTTOM, Row(kFunctionRow), label, fields);
}

/// The numbers that keys record, by the key's label; the mask's size has none, being two curves.
constexpr struct {
    // Has to equal the label in the constructor's key list, since KeyedValue looks it up by that
    // text.
    std::string_view label;
    // Flags are turned into int, so that a key records 0 or 1.
    std::any (*read)(const pb::CameraNode& node);
} kKeyedValues[] = {
    {"功能类型摄像机类型",
     [](const pb::CameraNode& node) -> std::any { return static_cast<int>(node.istargetcamera()); }},
    {"功能类型侧向倾斜",
     [](const pb::CameraNode& node) -> std::any { return static_cast<int>(node.canlateraltilt()); }},
    {"遮罩门开关", [](const pb::CameraNode& node) -> std::any { return static_cast<int>(node.maskison()); }},
    {"遮罩门透明度", [](const pb::CameraNode& node) -> std::any { return node.maskopacity(); }},
};

/// The number that a key of that label records; none for a label without one.
std::vector<std::any> KeyedValue(const std::string& label) {
    // No current camera gives an empty list, and so does a label without an entry, such as 遮罩门尺寸,
    // whose two curves OnAnimKeyBtnClick writes.
    const Ref<Kuvo3::ArchiveCamera> camera = Current();
    if (!camera) return {};
    const auto* keyed = FindRoute(kKeyedValues, label);
    if (!keyed) return {};
    return {keyed->read(camera->cameraNode())};
}

}  // namespace

// Gives the index of the nearest offered ratio, in the order of kRatioSizes. Dividing the longer
// side by the shorter makes 1920 x 1080 and 1080 x 1920 both 1.78 and so class 1. A side of zero
// or less counts as class 0, which also avoids a division by zero.
int BMCamFunctionInfo::RatioClass(int w, int h) {
    if (w <= 0 || h <= 0) return 0;
    const float ratio = static_cast<float>(std::max(w, h)) / static_cast<float>(std::min(w, h));
    const double r = ratio;
    // The limits run downwards and each test relies on the ones before it having failed. They lie
    // between the exact ratios: 7:5 is 1.4 and passes 1.35, 4:3 is 1.333 and passes 1.3, 5:4 is
    // 1.25 and passes 1.2, and 1:1 falls through to 0.
    if (r > 1.7) return 1;
    if (r > 1.35) return 3;
    if (r > 1.3) return 4;
    if (r > 1.2) return 2;
    return 0;
}

// The mask's size is listed with MaskHeight as its curve, though a tap on its key writes the
// width's curve as well.
BMCamFunctionInfo::BMCamFunctionInfo()
    : keys("BMCamFunctionInfo_animKey",
           {{"功能类型摄像机类型", "IsTargetCamera", CameraKeyKind::Step, kFunctionRow},
            {"功能类型侧向倾斜", "CanLateralTilt", CameraKeyKind::Step, kFunctionRow},
            {"遮罩门开关", "MaskIsOn", CameraKeyKind::Step, kFunctionRow},
            {"遮罩门透明度", "MaskOpacity", CameraKeyKind::Value, kFunctionRow},
            {"遮罩门尺寸", "MaskHeight", CameraKeyKind::Step, kFunctionRow}},
           [](const std::string& label) { return KeyedValue(label); }) {
    // A key refresh can change what the buttons show, so it ends in the same update as an undo.
    keys.afterKeyRefresh = [this] { OnUndoFinish(); };
    EventManager::AddEventListener(Clicks(evtKey), this, &BMCamFunctionInfo::OnBtnClick);
    EventManager::AddEventListener(Values(inputKey), this, &BMCamFunctionInfo::OnNumInput);
    EventManager::AddEventListener(Clicks(maskKey), this, &BMCamFunctionInfo::OnMaskSecondBtnClick);
    EventManager::AddEventListener(Clicks(textKey), this, &BMCamFunctionInfo::On3DTextBtnClick);
    EventManager::AddEventListener(Texts(textAreaKey), this, &BMCamFunctionInfo::OnTextAreaValueChanged);
    // Serves the mask's size only; OnAnimKeyBtnClick ignores the other key labels.
    EventManager::AddEventListener(Clicks(keys.animKey), this, &BMCamFunctionInfo::OnAnimKeyBtnClick);
}

void BMCamFunctionInfo::OnBtnClick(bool on, const std::any& parameter) {
    const std::string label = Text(parameter);
    TappedFeedback(label);
    // The camera type's switches address the selected camera, and so need no current one.
    static constexpr struct {
        std::string_view label;
        Edit::OperType operation;
    } kTypeSwitches[] = {{"类型_目标相机/标准", Edit::SetIsTarget}, {"类型_侧向倾斜", Edit::SetCanLateralTilt}};
    // Handled before the removal below, so that the row with these two switches stays up while
    // they are tapped.
    if (const auto* toggle = FindRoute(kTypeSwitches, label)) {
        Edit edit = CameraRows::NodeEdit(toggle->operation);
        edit.set_optbool(on);
        return PageRows::Queue(pb::Command::EditCameraNode, edit);
    }
    // The old page goes first in both cases; switching an entry off needs nothing more.
    Remove(Row(kFunctionRow));
    if (!on) return;
    using Page = BMCamFunctionInfo;
    // The lambdas capture nothing, which lets the table be constexpr; the page is handed in when a
    // route runs.
    static constexpr LabelRoute<Page> kRoutes[] = {
        {"类型", [](Page& page) { page.ShowTypeRow(); }},
        {"视图", [](Page&) { EventManager::Post(EventKey<>{BMCameraFunctionViewInfo::evtKey}); }},
        {"遮罩门",
         [](Page& page) {
             const Ref<Kuvo3::ArchiveCamera> current = Current();
             const Ref<Kuvo3::ArchiveCamera> camera =
                 current ? Kuvo3::CameraCom::FindCamera(current->cameraIndex) : nullptr;
             if (!camera) return;
             // The mask handlers keep to this camera until the mask entry is tapped again, even if
             // another camera becomes current.
             page.curCam = camera;
             page.ShowMaskRow();
         }},
        {"3D注解",
         [](Page& page) {
             if (Current()) page.Refresh3DTextArea();
         }},
    };
    if (const auto* route = FindRoute(kRoutes, label)) route->run(*this);
}

// The switches send "类型_…" parameters, which OnBtnClick matches, while OnUndoFinish finds the same
// buttons by their captions.
void BMCamFunctionInfo::ShowTypeRow() {
    const Ref<Kuvo3::ArchiveCamera> camera = Current();
    if (!camera) return;
    const pb::CameraNode& node = camera->cameraNode();
    Refresh(Row(kFunctionRow), std::vector{Button("标准/目标相机", SingleToggle, OnOff(node.istargetcamera()), evtKey,
                                                  std::string("类型_目标相机/标准")),
                                           keys.CreateKeyBtn("功能类型摄像机类型"),
                                           Button("侧向倾斜", SingleToggle, OnOff(node.canlateraltilt()), evtKey,
                                                  std::string("类型_侧向倾斜")),
                                           keys.CreateKeyBtn("功能类型侧向倾斜")});
}

// ---- The mask

void BMCamFunctionInfo::ShowMaskRow() {
    // curCam must be set by now; the mask's route in OnBtnClick returns early without a camera.
    const pb::CameraNode& node = curCam->cameraNode();
    const int w = node.maskwidth(), h = node.maskheight();
    // The orientation is the mask's own, so that a ratio keeps the way the frame stands.
    isVer = w < h;
    // A mask of an odd size also marks a ratio, the nearest class: 1000 x 700 is 1.43 and marks
    // 7:5.
    const int ratioClass = RatioClass(w, h);
    std::vector<ButtonParams> ratios;
    for (int i = 0; i < 5; ++i) {
        ratios.push_back(Labelled(std::string(kRatios[i]), GroupToggle2, OnOff(i == ratioClass), maskKey));
    }
    const ButtonParams onOff[] = {Button("关/开", SingleToggle, OnOff(node.maskison()), maskKey, std::string("开关")),
                                  keys.CreateKeyBtn("遮罩门开关")};
    const ButtonParams opacity[] = {
        Button(OpacityLabel(node.maskopacity()), ValueButton, ButtonState::Enable, inputKey, std::string("透明度")),
        keys.CreateKeyBtn("遮罩门透明度")};
    const ButtonParams orientation[] = {Labelled("横向/纵向", SingleToggle, OnOff(isVer), maskKey)};
    const ButtonParams sizeKey[] = {keys.CreateKeyBtn("遮罩门尺寸")};
    const Ref<ManyButton> first = ManyButton::Create(onOff, 0);
    // The order of the groups matters: OnUndoFinish addresses the opacity as group 1 and the
    // ratios as group 3, so a group put in before them would shift those numbers.
    Refresh(Row(kFunctionRow),
            Combines{first, GroupButton::Create("透明度", opacity, true), ManyButton::Create(orientation, 0),
                     GroupButton::Create("单选", ratios, true), ManyButton::Create(sizeKey, 0)});
    // OnUndoFinish refreshes the mask's buttons only while this reference is set.
    maskRow_ = first;
}

// Changes the record first and then sends it, since SetHollowOutMask takes its values from there.
// A label that matches none of the three cases sends the mask unchanged.
void BMCamFunctionInfo::OnMaskSecondBtnClick(bool on, const std::any& parameter) {
    if (!curCam) return;
    pb::CameraNode& node = curCam->cameraNode();
    const std::string label = Text(parameter);
    if (label == "开关") {
        node.set_maskison(on);
    } else if (label == "横向/纵向") {
        // The sides are swapped, not derived from a ratio, so an odd size keeps its numbers: 1000
        // x 300 becomes 300 x 1000.
        isVer = on;
        const int w = node.maskwidth();
        node.set_maskwidth(node.maskheight());
        node.set_maskheight(w);
    } else if (const auto ratio = std::ranges::find(kRatios, label); ratio != std::end(kRatios)) {
        // The switching off of a ratio carries no new size; the ratio that is switched on writes
        // it.
        if (!on) return;
        // The position in kRatios picks the size, so both lists need the same order. The mask
        // stores the bare ratio numbers: 16:9 standing gives width 9 and height 16.
        const auto [longer, shorter] = kRatioSizes[ratio - std::begin(kRatios)];
        node.set_maskwidth(isVer ? shorter : longer);
        node.set_maskheight(isVer ? longer : shorter);
    }
    SetHollowOutMask();
}

// The command carries the complete mask, so a change of one value sends the other values along as
// the record has them.
void BMCamFunctionInfo::SetHollowOutMask() {
    if (!curCam) return;
    const pb::CameraNode& node = curCam->cameraNode();
    pb::CameraHollowOutMask mask;
    mask.set_index(curCam->cameraIndex);
    mask.set_ison(node.maskison());
    mask.set_h(node.maskheight());
    mask.set_w(node.maskwidth());
    mask.set_opacity(node.maskopacity());
    PageRows::Queue(pb::Command::SetCameraHollowOutMask, mask);
}

void BMCamFunctionInfo::OnNumInput(int value, const std::any& parameter) {
    // Other inputs may share the event, so any label but the opacity's is ignored.
    if (!curCam || Text(parameter) != "透明度") return;
    // An input of 130 is stored as 100 and a negative one as 0.
    curCam->cameraNode().set_maskopacity(static_cast<float>(std::clamp(value, 0, 100)));
    SetHollowOutMask();
}

// ---- Notes

void BMCamFunctionInfo::Refresh3DTextArea() {
    const Ref<Kuvo3::ArchiveCamera> camera = Current();
    if (!camera) return;
    // The page's own copy of the notes, refilled at each rebuild; On3DTextBtnClick numbers a new
    // note from it.
    notes.clear();
    for (const auto& entry : camera->cameraNode().notes()) notes.push_back(entry.value());
    // The choice is kept as a title and not as a position, so it survives a list that has grown or
    // shrunk.
    const auto chosen = std::ranges::find(notes, curSelect, &pb::Note3DExt::title);
    const bool isChosen = chosen != notes.end();
    const std::string text = isChosen ? chosen->text() : std::string();
    const bool hasNotes = !notes.empty();
    const ButtonState noteAction = hasNotes ? ButtonState::Enable : ButtonState::Disable;

    const ButtonParams create[] = {Labelled("新建注解", SingleButton, ButtonState::Enable, textKey)};
    const ButtonParams actions[] = {Labelled("刷新注解", SingleButton, noteAction, textKey),
                                    Labelled("删除注解", SingleButton, noteAction, textKey)};
    // The details are those of the chosen note: with none chosen (the chosen one deleted, or notes that came with a
    // loaded scene), typed text would belong to no note and be lost, so the box takes none.
    const std::string events[] = {textAreaKey};
    const std::any parameters[] = {std::string("3DText")};
    Refresh(Row(kFunctionRow),
            Combines{ManyButton::Create(create, 0),
                     TextArea::Create("注解详情", text, Labelled("快照", SingleButton, ButtonState::Disable, textKey),
                                      isChosen, events, parameters),
                     ManyButton::Create(actions, 0)});

    std::vector<ButtonParams> list;
    for (const pb::Note3DExt& note : notes) {
        // For title 3 the button reads 注解3 and sends "注解_3", which On3DTextBtnClick splits at the
        // underscore.
        list.push_back(Button("注解" + note.title(), GroupToggle2, OnOff(note.title() == curSelect), textKey,
                              "注解_" + note.title(), &ButtonDefines::buttonViewSmallFont));
    }
    Refresh(Row(kNoteListRow), std::move(list));
}

// The delay leaves time for the queued request to change the record before the page is read from
// it again.
void BMCamFunctionInfo::ArmRefresh() {
    World::Com<Kuvo3::GlobalTimeCom>()->RunOnce(std::string(kRefreshTimer), 50, [this] { Refresh3DTextArea(); });
}

void BMCamFunctionInfo::On3DTextBtnClick(bool on, const std::any& parameter) {
    const Ref<Kuvo3::ArchiveCamera> camera = Current();
    if (!on || !camera) return;
    // "注解_3" splits into 注解 and 3, while a plain action such as 删除注解 stays in one part.
    const std::vector<std::string> parts = Split(Text(parameter), "_");
    const auto send = [&](pb::OperNote3D::OperType operType, const std::string& title) {
        pb::OperNote3D request;
        request.set_opertype(operType);
        request.set_cameraindex(camera->cameraIndex);
        request.set_title(title);
        PageRows::Queue(pb::Command::OperNote3D, request);
    };
    if (parts[0] == "新建注解") {
        // The new title is one above the largest: titles 1, 2 and 5 give 6, and an empty list
        // gives 1. Gaps left by deleted notes are not filled.
        int largest = 0;
        for (const pb::Note3DExt& note : notes) {
            const std::optional<int> number = platform::TryParse<int>(note.title());
            if (!number) return;  // A title that is no number leaves no next one.
            largest = std::max(largest, *number);
        }
        const std::string title = std::to_string(largest + 1);
        send(pb::OperNote3D::Create, title);
        // The choice moves to the new note only when the timer runs, just before the rebuild that
        // should find it in the record. The title is captured by value because the local one is
        // gone by then.
        World::Com<Kuvo3::GlobalTimeCom>()->RunOnce(std::string(kRefreshTimer), 50, [this, title] {
            curSelect = title;
            Refresh3DTextArea();
        });
    } else if (parts[0] == "刷新注解") {
        send(pb::OperNote3D::Refresh, curSelect);
    } else if (parts[0] == "删除注解") {
        // curSelect keeps the deleted title, so the rebuild finds no chosen note and the text box
        // takes no input.
        send(pb::OperNote3D::Del, curSelect);
        ArmRefresh();
    } else if (parts[0] == "注解" && parts.size() > 1) {
        curSelect = parts[1];
        send(pb::OperNote3D::Select, curSelect);
        ArmRefresh();
    }
}

// Sends the full text for the chosen title. No rebuild is armed, so the box is not replaced while
// the user types.
void BMCamFunctionInfo::OnTextAreaValueChanged(const std::string& text, const std::any& parameter) {
    const Ref<Kuvo3::ArchiveCamera> camera = Current();
    if (!camera || Text(parameter) != "3DText") return;
    pb::OperNote3D request;
    request.set_opertype(pb::OperNote3D::Edit);
    request.set_cameraindex(camera->cameraIndex);
    request.set_title(curSelect);
    request.set_des(text);
    PageRows::Queue(pb::Command::OperNote3D, request);
}

// ---- Keys

void BMCamFunctionInfo::OnAnimKeyBtnClick(bool, const std::any& parameter) {
    const std::string label = Text(parameter);
    const Ref<Kuvo3::ArchiveCamera> current = Current();
    // The other keys of this page have a single curve each and are left to the keys object.
    if (label != "遮罩门尺寸" || !current) return;
    const Ref<Kuvo3::ArchiveCamera> camera = Kuvo3::CameraCom::FindCamera(current->cameraNode().name());
    if (!camera) return;
    // One tap keys both sides at the same moment; with a single curve keyed, an animated mask
    // would lose its ratio.
    KeyStep(*camera, "MaskWidth", current->cameraNode().maskwidth());
    KeyStep(*camera, "MaskHeight", current->cameraNode().maskheight());
    CameraKeys::UpdateBtnViews(kFunctionRow, label + "key", keys.GetKeyViews(label));
}

// Updates the buttons that are up without building the row again, reading each state from the
// current camera's record.
void BMCamFunctionInfo::OnUndoFinish() {
    const Ref<Kuvo3::ArchiveCamera> camera = Current();
    if (!camera) return;
    const pb::CameraNode& node = camera->cameraNode();
    PostStateByLabel("标准/目标相机", node.istargetcamera());
    PostStateByLabel("侧向倾斜", node.canlateraltilt());
    // Without a mask row there are no groups for the calls below to address.
    if (!maskRow_) return;
    PostStateByLabel("关/开", node.maskison());
    ButtonParams opacity;
    // Only the caption is filled in, as the number on the button is all that changes.
    opacity.name = OpacityLabel(node.maskopacity());
    EventManager::Post(UIEvent::MAIN_UI_REFRESH_BUTTON_COMBINE_BOTTOM, Row(kFunctionRow), 1, 0, opacity);
    PostStateByLabel("横向/纵向", node.maskwidth() < node.maskheight());
    const int ratioClass = RatioClass(node.maskwidth(), node.maskheight());
    // Each of the five is posted, so that the ratio marked before is switched off along with the
    // new one being switched on.
    for (int i = 0; i < 5; ++i) {
        ButtonParams ratio;
        ratio.beginState = OnOff(i == ratioClass);
        EventManager::Post(UIEvent::MAIN_UI_REFRESH_BUTTON_COMBINE_BOTTOM, Row(kFunctionRow), 3, i, ratio);
    }
}

}  // namespace KuvoLab
