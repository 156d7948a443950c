#pragma once

#include "core/prelude.h"

namespace Kuvo3 {

/// Marks the one entity of ring 0 that the host regards as selected. Adding it tells the host (`SelectObject`) and the
/// object's archive; removing it tells only the archive, so that a deselection reaches the host just where the caller
/// sends `SendUnSelected`. Add and remove it through the ring, so that its queries see it.
class SelectedTarget final : public Component {
public:
    int entityId = 0;  ///< Of the entity that carries it.

    /// Tells the host that this entity is no longer selected.
    void SendUnSelected() const;

private:
    void OnCreate() override;
    void OnDestroy() override;
};

}  // namespace Kuvo3
