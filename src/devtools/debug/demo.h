#pragma once

#include <vector>

#include "core/prelude.h"
#include "devtools/debug/test_dolls.h"

namespace Kuvo3::Test {

/// Gizmos of every kind on named objects; Space takes the move gizmos away, A adds two more.
class Demo final : public Component {
public:
    std::vector<Shared<HandleGizmo>> gizmos;

private:
    void OnStart() override;
    void Update() override;
    /// Every gizmo it made goes with it.
    void OnDestroy() override;
    void AddMoveGizmos();
    Shared<HandleGizmo> Make(HandleGizmo::Kind kind, const char* name, bool snapToVertices = false);

    std::vector<Shared<HandleGizmo>> made_;
};

}  // namespace Kuvo3::Test
