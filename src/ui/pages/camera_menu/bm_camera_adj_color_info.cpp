// The colour-grading page: five effects of the current camera, each a group of switches, values and colours with a
// keyframe button beside every one of them. Controls and keys name the effect's fields by path, so that one table
// says what a control shows, what it changes and what its key records.

#include <memory>

#include "messages/Common.pb.h"
#include "ui/editor_keys.h"
#include "ui/pages/camera_menu/camera_pages.h"

namespace KuvoLab {

namespace {

using namespace CameraRows;
using enum ButtonState;
using Message = google::protobuf::Message;
using EPE = pb::EditCameraPostEffects;

/// What a control of a group is.
enum class Kind {
    Switch,    ///< A flag, shown as a toggle.
    Edit,      ///< Opens the colour board on a colour.
    Value,     ///< A slider's number, 0 to 100.
    Strength,  ///< A colour's alpha, shown as 0 to 100.
};

/// The key labels of the page with their curves, in the order that refreshes walk, and what each records.
struct KeyChannel {
    // Lookups by this label take the first match, so it has to be unique, and the key strings in
    // Groups() have to spell it exactly the same way.
    const char* key;
    // Handed to the keys object with the entry, and returned as the first element by
    // GetChannelAndValueByName.
    const char* curve;
    Effect mType;
    /// The field read: a flag or number, or a colour for `Colour` and strengths.
    const char* field;
    // Does double duty: it tells the keys object what is recorded, and Described derives the
    // control's kind from it.
    CameraKeyKind kind;
    // Set when the number recorded is the alpha of the colour in `field`. Such a channel has kind
    // `Value`, so code that tells channels apart has to look at this flag before it treats the
    // field as a plain number.
    bool strength = false;
};

// Built on the first call and never changed afterwards, so the references that ChannelOf hands out
// stay valid.
const std::vector<KeyChannel>& Channels() {
    using enum CameraKeyKind;
    constexpr Effect Tone = EPE::CameraTonemapping, Adjust = EPE::CameraColorAdjustments,
                     White = EPE::CameraWhiteBalance, Lgg = EPE::CameraLiftGammaGain,
                     Smh = EPE::CameraShadowsMidtonesHighlights;
    // The paths are plain strings, so the compiler does not check them against the messages. A
    // renamed message field has to be changed here by hand; the group controls then follow,
    // because Described copies the path from this table.
    static const std::vector<KeyChannel> channels{
        {"色调映射_总开关", "ToonMapping_MainSwitch", Tone, "isOn", Step},
        {"色调映射_模式开关", "ToonMapping_ModeSwitch", Tone, "mode.isOn", Step},
        {"色调映射_模式", "ToonMapping_Mode", Tone, "mode.sIndex", Step},
        {"颜色调节_总开关", "ColorAdjustment_MainSwitch", Adjust, "isOn", Step},
        {"颜色调节_曝光开关", "ColorAdjustment_PostExposureSwitch", Adjust, "postExposure.isOn", Step},
        {"颜色调节_曝光值", "ColorAdjustment_PostExposureValue", Adjust, "postExposure.sValue", Value},
        {"颜色调节_对比度开关", "ColorAdjustment_ContrastSwitch", Adjust, "contrast.isOn", Step},
        {"颜色调节_对比度值", "ColorAdjustment_ContrastValue", Adjust, "contrast.sValue", Value},
        {"颜色调节_颜色开关", "ColorAdjustment_FilterSwitch", Adjust, "colorFilter.isOn", Step},
        {"颜色调节_颜色编辑", "ColorAdjustment_FilterColor", Adjust, "colorFilter.sColor", Colour},
        {"颜色调节_色相开关", "ColorAdjustment_HueSwitch", Adjust, "hueShift.isOn", Step},
        {"颜色调节_色相值", "ColorAdjustment_HueValue", Adjust, "hueShift.sValue", Value},
        {"颜色调节_饱和度开关", "ColorAdjustment_SaturationSwitch", Adjust, "saturation.isOn", Step},
        {"颜色调节_饱和度值", "ColorAdjustment_SaturationValue", Adjust, "saturation.sValue", Value},
        {"白平衡_总开关", "WhiteBalance_MainSwitch", White, "isOn", Step},
        {"白平衡_温度值", "WhiteBalance_TemValue", White, "temperature.sValue", Value},
        {"白平衡_温度开关", "WhiteBalance_TemSwitch", White, "temperature.isOn", Step},
        {"白平衡_色彩值", "WhiteBalance_TintValue", White, "tint.sValue", Value},
        {"白平衡_色彩开关", "WhiteBalance_TintSwitch", White, "tint.isOn", Step},
        {"伽马_总开关", "Gamma_MainSwitch", Lgg, "isOn", Step},
        {"伽马_Lift开关", "Gamma_LiftSwitch", Lgg, "liftColor.isOn", Step},
        {"伽马_Lift编辑", "Gamma_LiftColor", Lgg, "liftColor.sColor", Colour},
        {"伽马_Lift值", "Gamma_LiftValue", Lgg, "liftColor.sColor", Value, true},
        {"伽马_Gamma开关", "Gamma_GammaSwitch", Lgg, "gammaColor.isOn", Step},
        {"伽马_Gamma编辑", "Gamma_GammaColor", Lgg, "gammaColor.sColor", Colour},
        {"伽马_Gamma值", "Gamma_GammaValue", Lgg, "gammaColor.sColor", Value, true},
        {"伽马_Gain开关", "Gamma_GainSwitch", Lgg, "gainColor.isOn", Step},
        // The curve's name leaves out the word Gain.
        {"伽马_Gain值", "Gamma_Value", Lgg, "gainColor.sColor", Value, true},
        {"伽马_Gain编辑", "Gamma_GainColor", Lgg, "gainColor.sColor", Colour},
        {"阴影高光_总开关", "ShadowsMidtonesHighlights_MainSwitch", Smh, "isOn", Step},
        {"阴影高光_阴影开关", "ShadowsMidtonesHighlights_ShadowSwitch", Smh, "shadowsColor.isOn", Step},
        {"阴影高光_阴影编辑", "ShadowsMidtonesHighlights_ShadowColor", Smh, "shadowsColor.sColor", Colour},
        {"阴影高光_阴影值", "ShadowsMidtonesHighlights_ShadowValue", Smh, "shadowsColor.sColor", Value, true},
        {"阴影高光_中间调开关", "ShadowsMidtonesHighlights_MidtonesColorSwitch", Smh, "midtonesColor.isOn", Step},
        {"阴影高光_中间调编辑", "ShadowsMidtonesHighlights_MidtonesColor", Smh, "midtonesColor.sColor", Colour},
        {"阴影高光_中间调值", "ShadowsMidtonesHighlights_MidtonesColorValue", Smh, "midtonesColor.sColor", Value, true},
        {"阴影高光_高光开关", "ShadowsMidtonesHighlights_HighlightsColorSwitch", Smh, "highlightsColor.isOn", Step},
        {"阴影高光_高光编辑", "ShadowsMidtonesHighlights_HighlightsColor", Smh, "highlightsColor.sColor", Colour},
        {"阴影高光_高光值", "ShadowsMidtonesHighlights_HighlightsColorValue", Smh, "highlightsColor.sColor", Value,
         true},
    };
    return channels;
}

// The tables in Groups() give just the three strings; kind and field keep their defaults until
// Described fills them in.
struct Control {
    // Shown on toggles. It is left empty for values and strengths, since AddControl passes no
    // label for those.
    const char* label;
    /// What the control posts, and what its handler compares.
    const char* parameter;
    /// The key label of its keyframe button, whose channel says what the control is and which field it shows.
    const char* key;
    Kind kind = Kind::Switch;
    /// A flag or number, or for edits and strengths the colour.
    const char* field = nullptr;
};

// A row 4 layout that OnSubBtnClick can build from data alone. Tone mapping is not among the
// groups: its mode is a choice between three buttons, which that method lays out by hand.
struct Group {
    // Matched against the parameter of the row 3 button and against the names that the click and
    // value handlers pass to GroupNamed, so all three have to agree.
    const char* name;
    Effect mType;
    /// The widgets of its row, each a run of controls.
    std::vector<std::vector<Control>> widgets;
};

// Throws on an unknown key instead of returning nothing, so a misspelt key in the group tables
// shows up as soon as Groups() is first called.
const KeyChannel& ChannelOf(std::string_view key) {
    const auto found = std::ranges::find_if(Channels(), [&](const KeyChannel& channel) { return key == channel.key; });
    if (found == Channels().end()) throw Error("There is no grading key {}", key);
    return *found;
}

/// The controls of a group take their kind and field from the channel that their key records.
Group Described(Group group) {
    // Works on the by-value parameter, so the caller's table entry is untouched and the filled-in
    // copy is what gets returned.
    for (std::vector<Control>& widget : group.widgets) {
        for (Control& control : widget) {
            const KeyChannel& channel = ChannelOf(control.key);
            control.field = channel.field;
            // The order of the tests matters. "伽马_Lift编辑" is a Colour channel and becomes an Edit;
            // "伽马_Lift值" reads the same liftColor.sColor but has kind Value with the strength
            // flag, so it must be caught as a Strength before the last branch would make it a
            // Value and read a colour as a number.
            control.kind = channel.kind == CameraKeyKind::Colour ? Kind::Edit
                           : channel.strength                    ? Kind::Strength
                           : channel.kind == CameraKeyKind::Step ? Kind::Switch
                                                                 : Kind::Value;
        }
    }
    return group;
}

// Described once, on the first call, and constant from then on. ControlOf returns pointers into
// this table, and the handlers keep using them after the lookup, so it must not be rebuilt or
// reordered at run time.
const std::vector<Group>& Groups() {
    static const std::vector<Group> groups = [] {
        std::vector<Group> described;
        // The elements of an initializer list are const, so the loop takes a copy that Described
        // can fill in and that can be moved from.
        for (Group group : std::initializer_list<Group>{
                 {"白平衡",
                  EPE::CameraWhiteBalance,
                  {{{"总开关", "总开关", "白平衡_总开关"},
                    {"温度开关", "温度开关", "白平衡_温度开关"},
                    {"", "温度", "白平衡_温度值"}},
                   {{"色彩开关", "色彩开关", "白平衡_色彩开关"}, {"", "色彩", "白平衡_色彩值"}}}},
                 {"颜色调节",
                  EPE::CameraColorAdjustments,
                  {{{"总开关", "总开关", "颜色调节_总开关"},
                    {"曝光开关", "曝光开关", "颜色调节_曝光开关"},
                    {"", "曝光输入", "颜色调节_曝光值"},
                    {"对比度开关", "对比度开关", "颜色调节_对比度开关"},
                    {"", "对比度输入", "颜色调节_对比度值"},
                    {"颜色开关", "颜色开关", "颜色调节_颜色开关"},
                    {"颜色编辑", "颜色编辑", "颜色调节_颜色编辑"},
                    {"色相开关", "色相开关", "颜色调节_色相开关"},
                    {"", "色相输入", "颜色调节_色相值"},
                    {"饱和度开关", "饱和度开关", "颜色调节_饱和度开关"},
                    {"", "饱和度输入", "颜色调节_饱和度值"}}}},
                 {"伽马",
                  EPE::CameraLiftGammaGain,
                  {{{"总开关", "总开关", "伽马_总开关"},
                    {"Lift", "Lift开关", "伽马_Lift开关"},
                    {"编辑", "Lift编辑", "伽马_Lift编辑"},
                    {"", "Lift输入", "伽马_Lift值"},
                    {"Gamma", "Gamma开关", "伽马_Gamma开关"},
                    {"编辑", "Gamma编辑", "伽马_Gamma编辑"},
                    {"", "Gamma输入", "伽马_Gamma值"},
                    {"Gain", "Gain开关", "伽马_Gain开关"},
                    {"编辑", "Gain编辑", "伽马_Gain编辑"},
                    {"", "Gain输入", "伽马_Gain值"}}}},
                 {"阴影高光",
                  EPE::CameraShadowsMidtonesHighlights,
                  {{{"总开关", "总开关", "阴影高光_总开关"},
                    {"阴影", "阴影开关", "阴影高光_阴影开关"},
                    {"编辑", "阴影编辑", "阴影高光_阴影编辑"},
                    {"", "阴影输入", "阴影高光_阴影值"},
                    {"中间调", "中间调开关", "阴影高光_中间调开关"},
                    {"编辑", "中间调编辑", "阴影高光_中间调编辑"},
                    {"", "中间调输入", "阴影高光_中间调值"},
                    {"高光", "高光开关", "阴影高光_高光开关"},
                    {"编辑", "高光编辑", "阴影高光_高光编辑"},
                    {"", "高光输入", "阴影高光_高光值"}}}},
             }) {
            described.push_back(Described(std::move(group)));
        }
        return described;
    }();
    return groups;
}

// For names fixed in the handlers, where a miss is a programming error and throws. OnSubBtnClick
// searches the table itself because its label comes from an event.
const Group& GroupNamed(std::string_view name) {
    for (const Group& group : Groups()) {
        if (name == group.name) return group;
    }
    throw Error("There is no grading group {}", name);
}

// Searches by parameter, not by label, because labels repeat within a group: "编辑" stands on the
// Lift, Gamma and Gain buttons, while "Lift编辑", "Gamma编辑" and "Gain编辑" differ. Returns null when
// nothing matches, which callers have to test.
const Control* ControlOf(const Group& group, std::string_view parameter) {
    for (const std::vector<Control>& widget : group.widgets) {
        for (const Control& control : widget) {
            if (parameter == control.parameter) return &control;
        }
    }
    return nullptr;
}

// Keeps the order of Channels(), which is the order that refreshes walk.
std::vector<CameraKeys::Entry> KeyEntries() {
    std::vector<CameraKeys::Entry> entries;
    for (const KeyChannel& channel : Channels()) entries.push_back({channel.key, channel.curve, channel.kind, 4});
    return entries;
}

/// A fresh, empty message of the effect's kind.
std::unique_ptr<Message> EmptyEffect(Effect mType) {
    // Pairs the effect number with its generated message type, so that the rest of the page can
    // work on the base class and field paths. A new effect needs a case here before Read can
    // unpack it.
    switch (mType) {
        case EPE::CameraTonemapping: return std::make_unique<pb::CameraTonemapping>();
        case EPE::CameraWhiteBalance: return std::make_unique<pb::CameraWhiteBalance>();
        case EPE::CameraColorAdjustments: return std::make_unique<pb::CameraColorAdjustments>();
        case EPE::CameraLiftGammaGain: return std::make_unique<pb::CameraLiftGammaGain>();
        case EPE::CameraShadowsMidtonesHighlights: return std::make_unique<pb::CameraShadowsMidtonesHighlights>();
        default: throw Error("The grading page has no effect {}", static_cast<int>(mType));
    }
}

/// The current camera's effect; none without a current camera.
std::unique_ptr<Message> Read(Effect mType) {
    // The result is an unpacked message owned by the caller. Changing it does not alter the camera
    // by itself; the handlers pass it to SendEffect for that.
    const std::optional<Any> packed = ReadEffectAny(mType);
    if (!packed) return nullptr;
    std::unique_ptr<Message> message = EmptyEffect(mType);
    UnpackInto(*packed, *message);
    return message;
}

/// The buttons of one control, its keyframe button last.
void AddControl(std::vector<ButtonParams>& buttons, const Control& control, Message& message, std::string_view event,
                std::string_view input, const CameraKeys& keys) {
    // Posted as a std::string, as the hand-built tone mapping switches do, and compared again in
    // ControlOf when the event comes back.
    const std::string parameter = control.parameter;
    switch (control.kind) {
        case Kind::Switch:
            // Flags are read through the same numeric accessor as values, so any number other than
            // 0 shows as on. SwitchOrEdit writes them back as 1 or 0.
            buttons.push_back(Toggle(control.label, ReadNumber(message, control.field) != 0, event, parameter));
            break;
        // Drawn as off whatever the board is doing. This fits OnSubBtnClick, which ends colour
        // editing before it builds the row.
        case Kind::Edit: buttons.push_back(Toggle(control.label, false, event, parameter)); break;
        case Kind::Value:
            // Posts to the input key and not the click key, because sliders report an int and
            // reach a different handler than toggles.
            buttons.push_back(CameraRows::Value(ReadNumber(message, control.field), input, parameter));
            break;
        case Kind::Strength:
            // Shows the stored alpha on the slider's scale; ChangeValue converts the entry back
            // with AlphaOf.
            buttons.push_back(CameraRows::Value(StrengthOf(ColourAt(message, control.field).a()), input, parameter));
            break;
    }
    // Added after the switch so that it follows the control of whichever kind, and reuses the same
    // key label that gave the control its field.
    buttons.push_back(keys.CreateKeyBtn(control.key));
}

}  // namespace

BMCameraAdjColorInfo::BMCameraAdjColorInfo()
    : keys("BMCameraAdjColorInfo_animKey", KeyEntries(), [this](const std::string& label) {
          // GetChannelAndValueByName puts the curve name first, while this callback hands over the
          // values alone: {"WhiteBalance_TemValue", 20} becomes {20}. The list is empty without a
          // current camera, and erasing from an empty vector is undefined, hence the test.
          std::vector<std::any> values = GetChannelAndValueByName(label);
          if (!values.empty()) values.erase(values.begin());
          return values;
      }) {
    // The colour board's listener is not among these. OpenBoard adds it for the time a board is
    // being edited and StopBoard removes it.
    EventManager::AddEventListener(Clicks(evtKey), this, &BMCameraAdjColorInfo::OnRootBtnClick);
    EventManager::AddEventListener(Clicks(subEvtKey), this, &BMCameraAdjColorInfo::OnSubBtnClick);
    EventManager::AddEventListener(Clicks(tonemappingEvtKey), this, &BMCameraAdjColorInfo::OnTonemappingBtnClick);
    EventManager::AddEventListener(Clicks(wbEvtKey), this, &BMCameraAdjColorInfo::OnWhiteBalanceBtnClick);
    EventManager::AddEventListener(Values(wbInputKey), this, &BMCameraAdjColorInfo::OnWhiteBalanceInputChange);
    EventManager::AddEventListener(Clicks(colorAdjEvtKey), this, &BMCameraAdjColorInfo::OnColorAdjBtnClick);
    EventManager::AddEventListener(Values(colorAdjInputKey), this, &BMCameraAdjColorInfo::OnColorAdjInputChange);
    EventManager::AddEventListener(Clicks(gammaEvtKey), this, &BMCameraAdjColorInfo::OnGammaBtnClick);
    EventManager::AddEventListener(Values(gammaInputKey), this, &BMCameraAdjColorInfo::OnGammaInputChange);
    EventManager::AddEventListener(Clicks(smhEvtKey), this, &BMCameraAdjColorInfo::OnSMHBtnClick);
    EventManager::AddEventListener(Values(smhInputKey), this, &BMCameraAdjColorInfo::OnSMHInputChange);
}

// Clears editing and row 3 whether the button goes on or off, so switching off is just the first
// half of switching on.
void BMCameraAdjColorInfo::OnRootBtnClick(bool on, const std::any& label) {
    EndEditing();
    RemoveRow(3);
    if (!on) return;
    TappedFeedback(Text(label));
    std::vector<ButtonParams> row;
    for (const char* group : {"色调映射", "白平衡", "颜色调节", "伽马", "阴影高光"}) {
        // The name serves as both caption and parameter. OnSubBtnClick compares it with "色调映射" and
        // the names in Groups(), so renaming one here means renaming it there too.
        row.push_back(Button(group, ButtonType::ExtendToggle, UnSelected, subEvtKey, std::string(group)));
    }
    AddRow(3, std::move(row));
}

void BMCameraAdjColorInfo::OnSubBtnClick(bool on, const std::any& parameter) {
    // The board of a group left behind would go on writing into it.
    EndEditing();
    // Done before the label or the camera is looked at, so an early return below leaves row 4
    // removed and not filled with the previous group's controls.
    RemoveRow(4);
    if (!on) return;
    const std::string label = Text(parameter);
    if (label == "色调映射") {
        const std::optional<pb::CameraTonemapping> tone = ReadEffect<pb::CameraTonemapping>(EPE::CameraTonemapping);
        if (!tone) return;
        TappedFeedback(label);
        // Posts the mode as an int where the switches post strings; OnTonemappingBtnClick tells
        // the two apart by that type. The numbers are the stored sIndex and do not follow the
        // order on screen: 卡通 is 0, 写实 is 2, 中性 is 1.
        const auto mode = [&](const char* text, int number) {
            return Toggle(text, tone->mode().sindex() == number, tonemappingEvtKey, number, ButtonType::GroupToggle);
        };
        RefreshRow(
            4, Combines{
                   Widget({Toggle("总开关", tone->ison(), tonemappingEvtKey, std::string("总开关")),
                           keys.CreateKeyBtn("色调映射_总开关"),
                           Toggle("模式开关", tone->mode().ison(), tonemappingEvtKey, std::string("开关")),
                           keys.CreateKeyBtn("色调映射_模式开关")},
                          4),
                   Widget({mode("卡通", 0), mode("写实", 2), mode("中性", 1), keys.CreateKeyBtn("色调映射_模式")}, 4),
               });
        return;
    }

    // Searches directly and not through GroupNamed, so a label that belongs to no group is ignored
    // without throwing.
    const auto found = std::ranges::find_if(Groups(), [&](const Group& group) { return label == group.name; });
    if (found == Groups().end()) return;
    const std::unique_ptr<Message> message = Read(found->mType);
    if (!message) return;
    TappedFeedback(label);
    // The default branch stands for shadows, midtones and highlights, the one group left after the
    // other three. A fifth group would need its own case, or its controls would post to that
    // handler.
    const auto [event, input] = [&]() -> std::pair<std::string_view, std::string_view> {
        switch (found->mType) {
            case EPE::CameraWhiteBalance: return {wbEvtKey, wbInputKey};
            case EPE::CameraColorAdjustments: return {colorAdjEvtKey, colorAdjInputKey};
            case EPE::CameraLiftGammaGain: return {gammaEvtKey, gammaInputKey};
            default: return {smhEvtKey, smhInputKey};
        }
    }();
    Combines widgets;
    // One widget per inner list: white balance gives two, the other groups one long widget.
    for (const std::vector<Control>& controls : found->widgets) {
        std::vector<ButtonParams> buttons;
        for (const Control& control : controls) AddControl(buttons, control, *message, event, input, keys);
        widgets.push_back(Widget(buttons, 4));
    }
    RefreshRow(4, std::move(widgets));
}

// Reads the effect anew, changes one field and sends the whole message, so the other fields keep
// the camera's current values.
void BMCameraAdjColorInfo::OnTonemappingBtnClick(bool on, const std::any& parameter) {
    std::optional<pb::CameraTonemapping> tone = ReadEffect<pb::CameraTonemapping>(EPE::CameraTonemapping);
    if (!tone) return;
    // The pointer form of any_cast yields null for another type instead of throwing, which makes
    // it usable as the test between a mode and a switch. A tap on 写实 arrives as the int 2 with
    // `on` true and stores sIndex 2.
    if (const int* mode = std::any_cast<int>(&parameter)) {
        // The group switches the mode left off first; only the one chosen is sent.
        if (!on) return;
        tone->mutable_mode()->set_sindex(*mode);
    } else {
        const std::string label = Text(parameter);
        if (label == "总开关") {
            tone->set_ison(on);
        } else if (label == "开关") {
            tone->mutable_mode()->set_ison(on);
        } else {
            // An unknown label changes nothing, so nothing is sent.
            return;
        }
    }
    SendEffect(EPE::CameraTonemapping, *tone);
}

namespace {

/// Sets the flag that a switch names and sends the whole effect; an edit toggle opens or ends colour editing instead.
/// Returns the edit control that was tapped, for the caller to open or end the board.
const Control* SwitchOrEdit(Effect mType, std::string_view group, bool on, const std::any& parameter) {
    // Returns null both without a camera and after a switch has been handled, so a caller goes on
    // only when there is a colour to edit.
    std::unique_ptr<Message> message = Read(mType);
    if (!message) return nullptr;
    const Control* control = ControlOf(GroupNamed(group), Text(parameter));
    // Returned for off as well as on, since the caller has to stop its board on off. Leaving here
    // also means that a tap on an edit button sends no effect; the colour changes when a pick
    // arrives.
    if (control && control->kind == Kind::Edit) return control;
    if (control && control->kind == Kind::Switch) WriteNumber(*message, control->field, on ? 1 : 0);
    SendEffect(mType, *message);
    return nullptr;
}

// Shared by the four value handlers. The incoming number is on the slider's scale: plain values
// are stored as they come, strengths are converted to alpha first.
void ChangeValue(Effect mType, std::string_view group, int value, const std::any& parameter) {
    std::unique_ptr<Message> message = Read(mType);
    if (!message) return;
    const Control* control = ControlOf(GroupNamed(group), Text(parameter));
    if (control && control->kind == Kind::Value) {
        // A refused entry puts the value back, which reports it again; that changes nothing and sends nothing.
        if (ReadNumber(*message, control->field) == value) return;
        WriteNumber(*message, control->field, value);
    } else if (control && control->kind == Kind::Strength) {
        pb::Color256& colour = ColourAt(*message, control->field);
        // Compared after conversion, in the units that are stored, so an entry that maps to the
        // alpha already there is not sent again.
        if (colour.a() == AlphaOf(value)) return;
        colour.set_a(AlphaOf(value));
    }
    SendEffect(mType, *message);
}

}  // namespace

void BMCameraAdjColorInfo::OnWhiteBalanceBtnClick(bool on, const std::any& label) {
    // White balance has no colour controls, so the returned edit control is always null here and
    // is dropped.
    SwitchOrEdit(EPE::CameraWhiteBalance, "白平衡", on, label);
}

void BMCameraAdjColorInfo::OnWhiteBalanceInputChange(int value, const std::any& label) {
    ChangeValue(EPE::CameraWhiteBalance, "白平衡", value, label);
}

void BMCameraAdjColorInfo::OnColorAdjBtnClick(bool on, const std::any& label) {
    // This group has a single edit button, so its name need not be remembered: OnAdjColorHSBEdit
    // writes to a fixed path. The gamma and shadow groups have three each and store which one was
    // tapped.
    const Control* edit = SwitchOrEdit(EPE::CameraColorAdjustments, "颜色调节", on, label);
    if (!edit) return;
    if (!on) return StopBoard(Board::Adjust);
    const std::unique_ptr<Message> message = Read(EPE::CameraColorAdjustments);
    OpenBoard(Board::Adjust, ColourAt(*message, edit->field));
}

void BMCameraAdjColorInfo::OnColorAdjInputChange(int value, const std::any& label) {
    ChangeValue(EPE::CameraColorAdjustments, "颜色调节", value, label);
}

void BMCameraAdjColorInfo::OnGammaBtnClick(bool on, const std::any& label) {
    const Control* edit = SwitchOrEdit(EPE::CameraLiftGammaGain, "伽马", on, label);
    if (!edit) return;
    if (!on) return StopBoard(Board::Gamma);
    // Remembered because the board's events do not say which of the three colours is being edited;
    // OnGammaColorHSBEdit looks the field up again by this name. Tapping another edit button
    // redirects later picks.
    gammaColorStr = edit->parameter;
    const std::unique_ptr<Message> message = Read(EPE::CameraLiftGammaGain);
    OpenBoard(Board::Gamma, ColourAt(*message, edit->field));
}

void BMCameraAdjColorInfo::OnGammaInputChange(int value, const std::any& label) {
    ChangeValue(EPE::CameraLiftGammaGain, "伽马", value, label);
}

void BMCameraAdjColorInfo::OnSMHBtnClick(bool on, const std::any& label) {
    const Control* edit = SwitchOrEdit(EPE::CameraShadowsMidtonesHighlights, "阴影高光", on, label);
    if (!edit) return;
    if (!on) return StopBoard(Board::SMH);
    // Plays the same part as gammaColorStr, for the picks that reach OnSMHColorEdit.
    smhColorStr = edit->parameter;
    const std::unique_ptr<Message> message = Read(EPE::CameraShadowsMidtonesHighlights);
    OpenBoard(Board::SMH, ColourAt(*message, edit->field));
}

void BMCameraAdjColorInfo::OnSMHInputChange(int value, const std::any& label) {
    ChangeValue(EPE::CameraShadowsMidtonesHighlights, "阴影高光", value, label);
}

namespace {

using Listener = void (BMCameraAdjColorInfo::*)(bool, const std::any&);

}  // namespace

void BMCameraAdjColorInfo::OpenBoard(Board board, const pb::Color256& start) {
    // Closing whatever board is open ends its listener, this page's own included.
    board_ = OpenColorBoard(start);
    // Set after OpenColorBoard, not before. Closing the previous board goes through TakePick,
    // which compares listening_ with the old board; with the new value already in place, the old
    // listener would not match and would stay registered.
    listening_ = board;
    // StopBoard repeats this choice, and the two have to agree, since a listener is removed by
    // naming the same method that was added.
    const Listener listener = board == Board::Adjust  ? &BMCameraAdjColorInfo::OnAdjColorHSBEdit
                              : board == Board::Gamma ? &BMCameraAdjColorInfo::OnGammaColorHSBEdit
                                                      : &BMCameraAdjColorInfo::OnSMHColorEdit;
    EventManager::AddEventListener(UIEvent::COLOR_BOARD_OPEARATION, this, listener);
}

void BMCameraAdjColorInfo::EndEditing() {
    // Closes the board only while this page is listening, so a board opened elsewhere is left
    // alone. The close may already have reached TakePick and stopped the listener; listening_ is
    // then None and the StopBoard call below returns at once.
    if (listening_ != Board::None) CloseColorBoard();
    StopBoard(listening_);
}

void BMCameraAdjColorInfo::StopBoard(Board board) {
    // Makes the call harmless to repeat, and keeps one group's button from ending another's
    // editing: stopping Gamma while Adjust is listening does nothing.
    if (board == Board::None || listening_ != board) return;
    listening_ = Board::None;
    board_ = nullptr;
    const Listener listener = board == Board::Adjust  ? &BMCameraAdjColorInfo::OnAdjColorHSBEdit
                              : board == Board::Gamma ? &BMCameraAdjColorInfo::OnGammaColorHSBEdit
                                                      : &BMCameraAdjColorInfo::OnSMHColorEdit;
    EventManager::RemoveEventListener(UIEvent::COLOR_BOARD_OPEARATION, this, listener);
}

bool BMCameraAdjColorInfo::TakePick(Board board, const std::any& message, pb::Color256& picked) {
    // Returns true only for a colour to apply. `picked` may have been filled in by then even when
    // the result is false, so callers use it only after true.
    if (listening_ != board) return false;
    const std::string operation = BoardOperation(message, &picked);
    // A board that is no longer the latest is treated like a closed one, so picks made on a newer
    // board are not written into this page's colour.
    if (operation == "关闭" || !IsLatestBoard(board_)) {
        StopBoard(board);
        return false;
    }
    // Other operations are ignored but leave the listener in place, so editing goes on.
    return operation == "取色";
}

void BMCameraAdjColorInfo::ApplyPick(Effect mType, std::string_view group, const std::optional<std::string>& edit,
                                     const pb::Color256& picked) {
    // Starts from the camera's current effect at the time of the pick, so changes made while the
    // board was open, such as to a strength, are kept.
    std::unique_ptr<Message> message = Read(mType);
    if (!message) return;
    const Control* control = edit ? ControlOf(GroupNamed(group), *edit) : nullptr;
    if (control && control->kind == Kind::Edit) {
        pb::Color256& colour = ColourAt(*message, control->field);
        // The alpha of these colours is the strength, which has its own slider, so a pick must not
        // replace it. With (10, 20, 30, 128) stored, a pick of (200, 0, 0, 255) gives (200, 0, 0,
        // 128).
        const int alpha = colour.a();
        colour = picked;
        colour.set_a(alpha);
    }
    SendEffect(mType, *message);
}

void BMCameraAdjColorInfo::OnAdjColorHSBEdit(bool, const std::any& payload) {
    pb::Color256 picked;
    if (!TakePick(Board::Adjust, payload, picked)) return;
    std::unique_ptr<Message> message = Read(EPE::CameraColorAdjustments);
    if (!message) return;
    // The filter colour takes the pick whole, alpha included.
    ColourAt(*message, "colorFilter.sColor") = picked;
    SendEffect(EPE::CameraColorAdjustments, *message);
}

void BMCameraAdjColorInfo::OnGammaColorHSBEdit(bool, const std::any& payload) {
    pb::Color256 picked;
    // The pick is applied to whichever of Lift, Gamma and Gain was tapped last.
    if (TakePick(Board::Gamma, payload, picked)) ApplyPick(EPE::CameraLiftGammaGain, "伽马", gammaColorStr, picked);
}

void BMCameraAdjColorInfo::OnSMHColorEdit(bool, const std::any& payload) {
    pb::Color256 picked;
    if (TakePick(Board::SMH, payload, picked)) {
        ApplyPick(EPE::CameraShadowsMidtonesHighlights, "阴影高光", smhColorStr, picked);
    }
}

// Returns the curve name followed by the values to record: three for a colour, one otherwise. With
// liftColor at (10, 20, 30, 128), "伽马_Lift编辑" gives {"Gamma_LiftColor", 10, 20, 30} and "伽马_Lift值"
// gives {"Gamma_LiftValue", 128}.
std::vector<std::any> BMCameraAdjColorInfo::GetChannelAndValueByName(const std::string& label) const {
    const auto found =
        std::ranges::find_if(Channels(), [&](const KeyChannel& channel) { return label == channel.key; });
    // Unlike ChannelOf this does not throw; an unknown label gives the same empty list as a
    // missing camera, and the callback in the constructor relies on being able to test for it.
    if (found == Channels().end()) return {};
    const std::unique_ptr<Message> message = Read(found->mType);
    if (!message) return {};
    std::vector<std::any> values{std::string(found->curve)};
    if (found->kind == CameraKeyKind::Colour) {
        const pb::Color256& colour = ColourAt(*message, found->field);
        // Alpha is left out: for the gamma and shadow colours it is recorded by the strength
        // channel of the same field.
        values.insert(values.end(), {colour.r(), colour.g(), colour.b()});
    } else if (found->strength) {
        // Gives the alpha as stored, not the 0 to 100 figure shown on the slider.
        values.emplace_back(ColourAt(*message, found->field).a());
    } else {
        values.emplace_back(ReadNumber(*message, found->field));
    }
    return values;
}

}  // namespace KuvoLab
