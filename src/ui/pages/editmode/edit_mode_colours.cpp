// The colour, texture and height rows of a part's menu, and the colour board that the swatches open.

#include <cmath>

#include <fmt/format.h>

#include "actor/editing/diy_cf.h"
#include "actor/editing/edit_mode_com.h"
#include "common/timers/global_time_com.h"
#include "core/world/world.h"
#include "platform/runtime/clock.h"
#include "scene/actors/archive_actor.h"
#include "ui/coordinator/ui_layer.h"
#include "ui/editor_keys.h"
#include "ui/pages/editmode/edit_mode_info.h"
#include "ui/pages/page_rows.h"
#include "ui/widgets/colour/hsv_color_board.h"
#include "ui/widgets/composites/group_buttons.h"
#include "ui/widgets/composites/text_widgets.h"
#include "ui/widgets/style/button_defines.h"
#include "ui/widgets/style/kuvo_icon_utils.h"

namespace KuvoLab {

using namespace PageRows;
using Oper = pb::DiyActorOperation;
using enum ButtonType;
constexpr ButtonState Selected = ButtonState::Selected, UnSelected = ButtonState::UnSelected,
                      Disable = ButtonState::Disable, Enable = ButtonState::Enable;

namespace {

/// One colour change takes the edit service tens of milliseconds, so a drag across the board sends at most one a
/// frame; the colour the finger stops on goes out with the next frame.
constexpr std::string_view kColorTimer = "EditModeInfo_PickedColor";

// The slot name is both the click's parameter and the tail of the refresh id. SendPickedColor
// builds the same id from colorSelectPar to find this button and tint it, so the two spellings
// must stay equal.
ButtonParams Swatch(const std::string& slot, platform::Color colour, std::string_view key) {
    ButtonParams button = Button("颜色", SingleToggle, UnSelected, key, slot);
    button.refreshID = "颜色编辑" + slot;
    const Bytes& background = KuvoIconUtils::BtnBgIcon();
    button.imageBytes.assign(background.begin(), background.end());
    button.imageColor = colour;
    return button;
}

}  // namespace

// Builds one swatch for each colour slot that DiyCf lists for the actor type and preType, then the
// switches. Without an actor, part data or a table entry the row gets nothing at all, not even the
// switches.
void EditModeInfo::ShowColorRow(std::vector<Ref<BaseButtonCombine>>& widgets) {
    const Ref<ArchiveActor> actor = CurActor();
    if (!actor || !dppData) return;
    const auto& table = DiyCf::GetColors(actor->GetActorType());
    const auto slots = table.find(preType);
    if (slots == table.end()) return;
    const Part type = dppData->ptype();
    for (const DiyCf::ColorBtnStruct& slot : slots->second) {
        const std::vector<ButtonParams> swatch{Swatch(slot.name, actor->GetMatColor(type, slot.name), colorKey)};
        widgets.push_back(GroupButton::Create(slot.name, swatch));
    }
    const ButtonParams overlay = Button("叠加/覆盖", SingleToggle, actor->GetMapIsOverlay(type) ? Selected : UnSelected,
                                        colorKey, std::string("叠加/覆盖"), &ButtonDefines::mainUIToggleColor);
    // The uniform colour switch is offered for skin, hair and clothes only, and shoes get the
    // overlay switch without it.
    if (preType == "身体" || preType == "脸部皮肤" || DiyCf::IsHairOrCloth(type) || mainType == "发型" ||
        mainType == "服装") {
        std::vector<ButtonParams> set;
        if (preType != "服装鞋子") {
            set.push_back(Button("统一颜色", SingleToggle, isUniformColor ? Selected : UnSelected, colorKey,
                                 std::string("统一颜色"), &ButtonDefines::mainUIToggleColor));
        }
        set.push_back(overlay);
        widgets.push_back(ManyButton::Create(set, 0));
    } else {
        widgets.push_back(ManyButton::Create(std::vector<ButtonParams>{overlay}, 0));
        // These parts show no uniform switch, so a choice left on from another part must not go
        // out with their colours, since SendPickedColor passes this flag along.
        isUniformColor = false;
    }
    const std::vector<ButtonParams> enable{Button("颜色开关", SingleToggle,
                                                  actor->GetColorEnable(type) ? Selected : UnSelected, colorKey,
                                                  std::string("颜色开关"), &ButtonDefines::mainUIToggleColor)};
    widgets.push_back(ManyButton::Create(enable, 0));
}

// Takes the clicks of the three switches and of the swatches, told apart by their parameter. A
// parameter that is not a switch's is taken as a slot name, so a new switch needs its own branch
// above the board code.
void EditModeInfo::OnColorBtnClick(bool on, const std::any& parameter) {
    const std::string slot = Text(parameter);
    if (slot == "叠加/覆盖") {
        SendMsg(Oper::SetMapIsOverlay, "", on);
        // With uniform colour on, the request is repeated after the overlay change, and in the
        // same way after the colour switch below.
        if (isUniformColor) SendMsg(Oper::UniformColor, "", true);
        return;
    }
    if (slot == "统一颜色") {
        isUniformColor = on;
        if (on) SendMsg(Oper::UniformColor, "", true);
        return;
    }
    if (slot == "颜色开关") {
        SendMsg(Oper::SetColorEnable, "", on);
        if (isUniformColor) SendMsg(Oper::UniformColor, "", true);
        return;
    }
    // This must run before colorSelectPar changes: it sends the colour still waiting, and that
    // colour belongs to the slot edited until now. It also serves a swatch being switched off,
    // which stops here.
    CloseColorBoard();
    if (!on) return;
    const Ref<ArchiveActor> actor = CurActor();
    if (!actor || !dppData) return;
    colorSelectPar = slot;
    const platform::Color start = actor->GetMatColor(dppData->ptype(), slot);
    // The listener goes in before the board is created, and the flag records it so that it is
    // removed once.
    EventManager::AddEventListener(UIEvent::COLOR_BOARD_OPEARATION, this, &EditModeInfo::OnColorBoardOpeartion);
    listeningToBoard_ = true;
    hSVColorBoard = HSVColorBoard::Create(EditorLayer(KVUILayer::UI), start, true);
}

// Can be called with no board open, as each step checks its own state. The waiting colour goes
// first, while colorSelectPar still names its slot, and the listener goes before CloseView, so
// this page does not handle reports from that closing.
void EditModeInfo::CloseColorBoard() {
    FlushPickedColor();
    if (listeningToBoard_) {
        EventManager::RemoveEventListener(UIEvent::COLOR_BOARD_OPEARATION, this, &EditModeInfo::OnColorBoardOpeartion);
        listeningToBoard_ = false;
    }
    if (hSVColorBoard) hSVColorBoard->CloseView();
    hSVColorBoard = {};
}

void EditModeInfo::OnColorBoardOpeartion(const bool&, const std::any& message) {
    const std::optional<ColorBoardReport> report = ReadColorBoard(message);
    if (!report) return;
    if (report->tag == "关闭") {
        // The board was closed from its own side: the last colour picked is still sent, and the
        // cleared flag keeps CloseColorBoard from removing the listener a second time.
        FlushPickedColor();
        EventManager::RemoveEventListener(UIEvent::COLOR_BOARD_OPEARATION, this, &EditModeInfo::OnColorBoardOpeartion);
        listeningToBoard_ = false;
        return;
    }
    if (report->tag == "取色" && report->colour) SendPickedColor(*report->colour);
}

// Sends the first pick of a frame and holds later ones, each replacing the one before. With picks
// A, B and C in frame 100, A goes out at once, B starts the timer, C overwrites B, and the timer's
// flush sends C.
void EditModeInfo::SendPickedColor(platform::Color colour) {
    const int64_t frame = platform::Clock::Frame();
    if (frame == colorSentFrame_) {
        // Only the first held colour starts the timer; later ones just change what it will send.
        if (!pendingColor_) {
            World::Com<GlobalTimeCom>()->AddTimer(std::string(kColorTimer), GlobalTimeCom::kEveryFrame, 1,
                                                  [this](int) { FlushPickedColor(); });
        }
        pendingColor_ = colour;
        return;
    }
    colorSentFrame_ = frame;
    SendMsg(Oper::SetMatColor, colorSelectPar, isUniformColor, colour);
    ButtonParams tint;
    tint.imageColor = colour;
    // The swatches sit in the row directly below the part's menu.
    const int row = lastMenuIndex + 1;
    EventManager::Post(UIEvent::MAIN_UI_REFRESH_BUTTON_BOTTOM_BY_ID, row, "颜色编辑" + colorSelectPar, tint);
    // This slot stands for both eyes, so the swatches of the left and right eye are tinted as
    // well.
    if (colorSelectPar == "Both\nEye") {
        EventManager::Post(UIEvent::MAIN_UI_REFRESH_BUTTON_BOTTOM_BY_ID, row, std::string("颜色编辑L\nEye"), tint);
        EventManager::Post(UIEvent::MAIN_UI_REFRESH_BUTTON_BOTTOM_BY_ID, row, std::string("颜色编辑R\nEye"), tint);
    }
}

void EditModeInfo::FlushPickedColor() {
    if (!pendingColor_) return;
    const platform::Color colour = *pendingColor_;
    pendingColor_.reset();
    World::Com<GlobalTimeCom>()->RemoveTimerByKey(std::string(kColorTimer));
    // No real frame is expected to match -1, so SendPickedColor sends at once. With the old frame
    // number a flush in that same frame would only put the colour back on hold, and
    // CloseColorBoard could then move on to another slot before it went out.
    colorSentFrame_ = -1;
    SendPickedColor(colour);
}

// ---- Texture and height

void EditModeInfo::ShowTextureRow(std::vector<Ref<BaseButtonCombine>>& widgets) {
    const Ref<ArchiveActor> actor = CurActor();
    if (!actor || !dppData) return;
    const Part type = dppData->ptype();
    const std::vector<ButtonParams> onOff{Button(
        "开关", SingleToggle, actor->GetMapEnable(type) ? Selected : UnSelected, texureKey, std::string("贴图开关"))};
    widgets.push_back(GroupButton::Create("贴图显示", onOff));
    const int row = lastMenuIndex + 1;
    widgets.push_back(ManyButton::Create(
        std::vector<ButtonParams>{Button("贴图编辑", SingleToggle, Disable, texureKey, std::string("贴图编辑"))}, row));
    // The field text is the present intensity followed by 0 and 1, so 0.5 gives "0.5/0/1". What is
    // typed arrives at OnInputValueChange through inputKey, not at OnTexureBtnClick.
    ButtonParams intensity = Button(fmt::format("{}/0/1", actor->GetIntensity(type)), InputButton, Enable, inputKey,
                                    std::string("贴图强度"));
    intensity.refreshID = "贴图_强度值";
    widgets.push_back(GroupButton::Create("强度", std::vector<ButtonParams>{intensity}));
}

void EditModeInfo::OnTexureBtnClick(bool on, const std::any& label) {
    if (Text(label) != "贴图开关") return;
    const Ref<ArchiveActor> actor = CurActor();
    // The part is worked out from preType here, while ShowTextureRow reads the switch's state by
    // the type in dppData; both must mean the same part for the button to show what it sets.
    if (actor) actor->SetMapEnable(DiyCf::GetPType(preType), on);
}

// Both widgets take their state from EditModeCom and not from the actor, so the row is built
// without asking CurActor.
void EditModeInfo::ShowHeightRow(std::vector<Ref<BaseButtonCombine>>& widgets) {
    const Ref<EditModeCom> edit = World::Com<EditModeCom>();
    const std::vector<ButtonParams> onOff{Button("开关", SingleToggle, edit->canShowHeight ? Selected : UnSelected,
                                                 heightKey, std::string("身高显示开关"))};
    widgets.push_back(GroupButton::Create("身高显示", onOff));
    // A height of 170 is shown as "170cm", so the unit is part of the field's starting text.
    widgets.push_back(
        InputArea::Create(fmt::format("{}cm", edit->GetHeight()), std::string(inputKey), std::string("身高输入")));
}

void EditModeInfo::OnHeightBtnClick(bool on, const std::any& label) {
    if (Text(label) == "身高显示开关") World::Com<EditModeCom>()->SetCanShow(on);
}

}  // namespace KuvoLab
