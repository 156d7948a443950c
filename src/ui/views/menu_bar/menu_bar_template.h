#pragma once

namespace KuvoLab {

/// Registers the menu bar's template.
void RegisterMenuBarTemplate();

}  // namespace KuvoLab
