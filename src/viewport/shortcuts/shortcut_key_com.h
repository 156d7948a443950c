#pragma once

#include <deque>
#include <string>
#include <vector>

#include "core/events/event_key.h"
#include "core/world/com_singleton.h"

namespace kuvo3 {
class EditCurSelectNodes;
}

namespace Kuvo3 {

class ObjTranInfo;
class TimelineRuler;

/// Turns key presses into scene commands, timeline steps, undo and camera undo. Each scene action goes through the same
/// inbound queue as the host's commands, so it has their undo steps and notices and runs in a later frame; undo and
/// redo step the history at once, as the editor's buttons do.
///
/// Only the left-hand modifiers count. Left Alt with left Shift, left Control, left Alt, left Shift and none choose
/// one group of keys each, in that order of precedence; within the group the first key that went down in the frame
/// acts, and the others wait for another press. No key acts while a text input is being edited, nor while the editor
/// asks a question that must be answered first (see `CommandKeys`).
class ShortcutKeyCom final : public ComSingleton<ShortcutKeyCom> {
public:
    /// Posted by Shift+Alt+V with `SHOTCUTKEY_KEY_SAV`: the timeline panel goes to the start of the play range.
    static constexpr EventKey<std::string> SHOTCUTKEY_EVENT{"SHOTCUTKEY_EVENT"};
    static constexpr std::string_view SHOTCUTKEY_KEY_SAV = "SHOTCUTKEY_KEY_SAV";

    enum class Group { ShiftAlt, Control, Alt, Shift, Plain };

    /// The group that the held modifiers choose.
    static Group HeldGroup();
    /// The gizmo size after one step of Shift+Minus (`up`) or Shift+Equals: they cycle.
    static int NextSizeType(int current, bool up);

    // ---- The actions, one for each shortcut

    void PostStartOfRange();
    void OpenNewPainting();
    void SaveTestScene();
    void NextFrame() { StepFrame(1); }
    void PreviousFrame() { StepFrame(-1); }
    void TogglePlay();
    void GizmoLarger() { ChangeSize(false); }
    void GizmoSmaller() { ChangeSize(true); }
    void ChangeSize(bool up);
    void KeySelection();
    void TogglePivotAdjustment();
    void FrameSelection();
    void NextKey();
    void LastKey();
    void ShowWireframe() { SetDisplayMode(1); }
    void ShowMaterial() { SetDisplayMode(0); }
    void ShowMaterialWireframe() { SetDisplayMode(2); }
    void ShowXray() { SetDisplayMode(3); }
    /// Has each object but the lights, cameras and templates drawn that way, by one edit per object. An edit that
    /// names an object makes it the whole selection, so once the last of them has run the selection is given back as
    /// it was when the key went down: a look changes nothing of what is selected, nor what the next edit reaches.
    void SetDisplayMode(int mode);
    /// Ctrl+Z takes back the newest step of the scene's history, as the editor's undo button does; with Shift it
    /// redoes, as Ctrl+Y does.
    void UndoOrRedo();
    void Redo();
    void UndoCamera();
    void RedoCamera();
    void ResetHairBones();

    /// The editor's timeline ruler, found on the first timeline key; none without an editor.
    Ref<TimelineRuler> timeline;

private:
    /// One edit that a display-mode key queued and that has not run yet.
    struct DisplayModeEdit {
        int object;
        float mode;
    };

    Ref<TimelineRuler> Timeline();
    void OnCreate() override;
    void Update() override;
    void StepFrame(int by);
    void AfterSelectionEdit(const pb::EditCurSelectNodes& request, CommandSource source);

    std::deque<DisplayModeEdit> displayModeEdits_;
    /// The selection as it stood when the first of `displayModeEdits_` was queued.
    std::vector<Shared<ObjTranInfo>> keptSelection_;
};

}  // namespace Kuvo3
