#pragma once

#include "scene/archive/archive_base.h"

namespace platform {
class LineRenderer;
}

namespace Kuvo3 {

class ArchiveCamera;

/// An empty marker, drawn as a cross of lines: something to aim a camera at, or to constrain or be constrained.
class ArchiveLocator final : public ArchiveBase {
public:
    ArchiveLocator();

    bool isCameraTarget = false;  ///< The target camera above it looks at it.

    pb::ArchiveNode Archive() override;
    void Unpack(const pb::ArchiveNode& node) override;

    /// While a locator is selected, the constraints on it let it move freely.
    void OnArchiveSelect() override;
    void OnArchiveUnSelect() override;

    /// The nearest camera among its ancestors.
    Ref<ArchiveCamera> arCamera();

    /// Shows or hides it as its target camera's aid: the camera hides it while the view looks through that camera.
    /// Shown, it appears only if its own switch is on and its display layer shows.
    void ShowAsCameraTarget(bool show);
    /// While its camera hides it, the switch is recorded and the locator stays out of sight.
    void SetArchiveActive(bool active, bool isHideInDisplayLayer = false) override;

    /// Puts the new locator at the origin, and goes on as `Select`.
    void Create();
    /// Turns the view to the locator and selects it.
    void Select();
    void Delete();

private:
    void OnCreate() override;
    void Update() override;
    bool IsHiddenByOthers() const override;

    void SetConstraintsEditing(bool isEdit) const;

    Ref<LineRenderer> lineRenderer;
    Ref<ArchiveCamera> camera_;
    bool isHiddenByCamera_ = false;
};

void RegisterLocatorTemplate();

}  // namespace Kuvo3
