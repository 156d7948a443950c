#pragma once

#include "ui/framework/base_view.h"

namespace platform {
class Button;
class TextInput;
}  // namespace platform

namespace KuvoLab {

/// Where content authors save the scene as a scene template ("scene_<id>") or its lights and camera as a global-colour
/// preset ("globalcolor_<id>"), and empty it. The id must be a plain file name.
class SceneEditView final : public BaseView {
public:
    Ref<TextInput> preIdInput;    ///< The id, without its prefix.
    Ref<TextInput> preNameInput;  ///< The name.
    Ref<Button> saveSceneBtn, saveSkBtn, clearBtn;

    void Init() override;

    /// Queues the saving of a scene template.
    void OnSaveScene();
    /// Saves a global-colour preset.
    void OnSaveSk();
    /// Leaves only the default camera "c_0", viewing through it: every other object goes, with no undo.
    void OnClear();
};

}  // namespace KuvoLab
