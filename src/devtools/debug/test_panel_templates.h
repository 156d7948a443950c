#pragma once

namespace KuvoLab {

/// Adds the templates of the developer panels.
void RegisterDebugTemplates();

}  // namespace KuvoLab
