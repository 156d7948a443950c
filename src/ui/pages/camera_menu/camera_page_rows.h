#pragma once

// What every camera page shares: reading and writing the current camera, the value and switch buttons of its rows,
// and the keyframe button that stands beside each animatable value.

#include <any>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/events/event_manager.h"
#include "messages/Common.pb.h"
#include "messages/Operation.pb.h"
#include "messages/unpack.h"
#include "ui/pages/page_rows.h"
#include "ui/widgets/buttons/base_button_combine.h"
#include "ui/widgets/buttons/button_params.h"

namespace Kuvo3 {
class ArchiveCamera;
}

namespace KuvoLab {

class HSVColorBoard;

namespace CameraRows {

using Effect = pb::EditCameraPostEffects::MsgType;
using PageRows::Clicks;
using PageRows::Combines;
using PageRows::TappedFeedback;
using PageRows::Text;
using PageRows::Values;

/// The pages' current camera while it is still in the scene; none otherwise.
Ref<Kuvo3::ArchiveCamera> Current();

/// The current camera's effect of that kind, packed; none without a current camera or for a kind it lacks.
std::optional<Any> ReadEffectAny(Effect mType);
/// The same unpacked: a fresh copy, which changes nothing by itself.
template <class Message>
std::optional<Message> ReadEffect(Effect mType) {
    const std::optional<Any> packed = ReadEffectAny(mType);
    if (!packed) return std::nullopt;
    return Unpack<Message>(*packed);
}
/// Queues the whole effect for the current camera; nothing without one.
void SendEffect(Effect mType, const google::protobuf::Message& message);

/// An edit of the camera chosen in the camera list, with only the operation set.
pb::EditCameraNode NodeEdit(pb::EditCameraNode::OperType operation);
/// Queues the edit; nothing without a current camera.
void SendNode(const pb::EditCameraNode& edit);

using PageRows::Button;
using PageRows::OnOff;
/// A switch that shows `on` and posts `parameter`.
ButtonParams Toggle(std::string label, bool on, std::string_view event, std::any parameter,
                    ButtonType type = ButtonType::SingleToggle);
/// A value button showing `value`, 0 to 100, that posts the typed or dragged number with `parameter`.
ButtonParams Value(int value, std::string_view event, std::any parameter);
/// A plain caption that posts nothing.
ButtonParams Caption(std::string label);

/// A run of buttons as one horizontal widget, for the bottom row at `offset` from the row base.
Ref<BaseButtonCombine> Widget(const std::vector<ButtonParams>& buttons, int offset);

/// Row events relative to the camera pages' row base.
void AddRow(int offset, Combines widgets);
void AddRow(int offset, std::vector<ButtonParams> buttons);
void RefreshRow(int offset, Combines widgets);
void RefreshRow(int offset, std::vector<ButtonParams> buttons);
void RemoveRow(int offset);

// ---- Fields of an effect message by their path, such as "isOn", "tint.sValue" or "liftColor.sColor". Each throws
// for a path that the message does not have.

/// A flag as 0 or 1, a number truncated, a choice as its number.
int ReadNumber(const google::protobuf::Message& message, std::string_view path);
/// Sets a flag (on for any number but 0), a number or a choice.
void WriteNumber(google::protobuf::Message& message, std::string_view path, int value);
pb::Color256& ColourAt(google::protobuf::Message& message, std::string_view path);

// ---- The colour board, of which the editor shows one at a time

/// Closes whichever board is open, which also ends every page's listening to it, and opens the board on `start`.
/// Listen to `UIEvent::COLOR_BOARD_OPEARATION` after this, so as not to take the start colour for a pick.
Ref<HSVColorBoard> OpenColorBoard(const pb::Color256& start, bool isPure = true);
/// Whether the board's messages are its own: it is still open and no board has been opened since. A board of
/// another page reports its start colour while it opens, and that must not reach a page that still listens.
bool IsLatestBoard(const Ref<HSVColorBoard>& board);
/// Closes the open board, if any.
void CloseColorBoard();
/// The operation of a board message ("取色", "关闭", ...), or empty; `picked` gets the colour of a pick.
std::string BoardOperation(const std::any& message, pb::Color256* picked = nullptr);

/// The strength of a colour, 0 to 100, from its alpha, rounded so that a typed strength reads back as typed.
int StrengthOf(int alpha);
/// The alpha of a strength, which is clamped to 0 to 100.
int AlphaOf(int strength);

}  // namespace CameraRows

/// How a value is keyed: a number that interpolates, a flag or a choice that steps from key to key, or a colour as
/// three curves.
enum class CameraKeyKind { Value, Step, Colour };

/// The keyframe buttons of one camera page: each value's label, the curve that holds its keys, and the row that shows
/// its button. Keys go onto the current camera's object at the current frame; flags and choices get step keys, so
/// that they never pass through values between their keys.
class CameraKeys {
public:
    struct Entry {
        std::string label;
        std::string curve;
        CameraKeyKind kind = CameraKeyKind::Value;
        /// The bottom row of the button, from the row base.
        int rowOffset = 4;
    };
    /// The numbers keyed for a label: one, or three for a colour; none when the value cannot be read.
    using ValuesOf = std::function<std::vector<std::any>(const std::string& label)>;

    std::string animKey;
    /// In the order that refreshes walk.
    std::vector<Entry> keyNameDic;
    /// The effects page finds its camera's object by number, the others by name.
    bool targetByIndex = false;
    ValuesOf valuesOf;
    /// Runs after every key-state refresh that found a current camera; the pages that re-read their values set it.
    std::function<void()> afterKeyRefresh;

    /// Listens to its own key and to the timeline's key events for the rest of the process.
    CameraKeys(std::string animKey, std::vector<Entry> entries, ValuesOf valuesOf, bool targetByIndex = false);
    CameraKeys(const CameraKeys&) = delete;
    CameraKeys& operator=(const CameraKeys&) = delete;

    const Entry* Find(std::string_view label) const;
    /// The "Key" button of a label, with the look of its key state and the refresh id label + "key".
    ButtonParams CreateKeyBtn(const std::string& label) const;
    /// The look of the label's key state on the current camera: a key now, keys elsewhere, or none.
    const ButtonViews* GetKeyViews(const std::string& label) const;
    /// Keys the label's present value; its button takes its new look at once.
    void OnAnimKeyBtnClick(bool on, const std::any& label);
    /// Brings every keyframe button up to date.
    void OnUpdateKeyUI();
    /// Gives the button with that refresh id in that row (from the row base) new looks.
    static void UpdateBtnViews(int offset, const std::string& refreshID, const ButtonViews* views);

private:
    Ref<Kuvo3::ArchiveCamera> Target() const;
};

}  // namespace KuvoLab
