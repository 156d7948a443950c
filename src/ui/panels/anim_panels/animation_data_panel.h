#pragma once

#include "ui/framework/base_view.h"

namespace platform {
class Toggle;
}

namespace KuvoLab {

/// The saved animation files, one row each, with a read mode and a delete mode: while `readToggle` is on, choosing a
/// row posts `AnimateEvent::READ_ANIMATION` with its file; while `delToggle` is on, it deletes the file. With both on,
/// the file is read first, then deleted. It lists the folder afresh on its first show and after every deletion.
class AnimationDataPanel final : public BaseSimpleView {
public:
    // From the template.
    Ref<Transform> dataContent;  ///< Holds the rows; its first child is the row that the others copy.
    Ref<Toggle> readToggle, delToggle;

    void OnShow() override;
    /// Lists the saved files again: one row each, named by its position, showing the file's stem; extra rows hide.
    void OnRefresh();
    /// Acts on file `index` of the list as last read; nothing outside it.
    void OnRead(int index);
    void OnSave();
    void OnCreateClip();
};

/// A frame that holds a timeline view and does nothing of its own: showing activates it, hiding deactivates it.
class AnimationPanel final : public BaseView {
public:
    Ref<Transform> timeLine;  ///< From the template; may be none.
};

}  // namespace KuvoLab
