#pragma once

#include "core/prelude.h"

namespace Kuvo3 {

class RTFocusCamera;

/// The root of the editing toolkit: it steps the focus camera once per frame and decides for it when camera input
/// and the scroll wheel are allowed. The in-engine front end makes one from the template `kTemplatePath`.
class EditToolkitRoot final : public Component {
public:
    static constexpr std::string_view kTemplatePath = "Prefab/EditToolkit/AppRoot";

    /// Set by the toolkit's gizmos while one of them is dragged, which the camera then leaves alone.
    bool isGizmoDragging = false;

    Ref<RTFocusCamera> focusCamera;

private:
    void OnCreate() override;
    void Update() override;
};

/// Asks the focus camera for a view along an axis, or for the other projection, and says which projection is shown.
class OrientationGizmo final : public Component {
public:
    /// A picked axis cap: the view looks along the negated axis, with the world's up as up.
    void OnAxisCapPicked(Vec3 axis);
    /// The centre cap and the projection label both switch the projection.
    void OnCentreCapPicked();
    /// "Perspective" or "Orthographic"; during a switch, the projection being switched to.
    std::string ProjectionLabel() const;
};

/// Registers the toolkit's templates.
void RegisterEditToolkitTemplates();

}  // namespace Kuvo3
