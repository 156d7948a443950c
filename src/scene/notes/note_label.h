#pragma once

#include <string>

#include "core/prelude.h"

namespace platform {
class MeshRenderer;
class Text;
}  // namespace platform

namespace Kuvo3 {

/// What is seen of a note: its title on a plate that fits it.
class NoteLabel final : public Component {
public:
    /// Gives the object the children "bg" and "text", and a label that drives them.
    static void Build(SceneObject& root);

    /// Shows the title, upright for a viewer with that rotation.
    void Show(const std::string& title, Quat viewRotation);

private:
    void Fit();

    Ref<MeshRenderer> bg;
    Ref<Transform> sheet;
    Ref<Text> text;
};

}  // namespace Kuvo3
