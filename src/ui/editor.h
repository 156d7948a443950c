#pragma once

namespace KuvoLab {

/// Registers the editor's templates, and gives the start-up controller the managers that live above the framework.
/// Called once per engine by whoever switches the editor on, before "Kuvo3Default" loads; a host that does not ask for
/// the editor never calls it.
void RegisterEditor();

}  // namespace KuvoLab
