#pragma once

#include "ui/panels/objects/object_property_view.h"

namespace platform {
class Button;
class TextInput;
class Toggle;
}  // namespace platform

namespace KuvoLab {

/// The selected 3D note: edits its title and text, or deletes it. A note belongs to the current camera, which shows
/// its notes; the requests name that camera and the note's own title, so the very note selected is the one changed.
/// With no note selected, the buttons do nothing.
class KuvoNote3DView final : public ObjectPropertyView {
public:
    // From the template.
    Ref<Toggle> editTog;
    Ref<TextInput> editOrderInput, editDesInput;  ///< The title and the text.
    Ref<Button> editSureBtn, deleteBtn, showOrHideBtn;

    void OnEditTogValueChange(bool /*isOn*/) {}
    void OnShowOrHideBtnClick() {}
    /// Queues an `OperNote3D` Edit with the typed title and text, then closes the edit fields.
    void OnEditSureBtnClick();
    /// Queues an `OperNote3D` Del of the selected note.
    void OnDeleteBtnClick();

protected:
    void OnCreate() override;
};

}  // namespace KuvoLab
