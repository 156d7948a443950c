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

    /// Puts the new locator at the origin, and goes on as `Select`.
    void Create();
    /// Turns the view to the locator and selects it.
    void Select();
    void Delete();

private:
    void OnCreate() override;
    void Update() override;

    void SetConstraintsEditing(bool isEdit) const;

    Ref<LineRenderer> lineRenderer;
    Ref<ArchiveCamera> camera_;
};

void RegisterLocatorTemplate();

}  // namespace Kuvo3
