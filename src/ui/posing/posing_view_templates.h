#pragma once

namespace KuvoLab {

/// Registers the templates of the drive panel and the morph panel. The sub-views of the control panel are built into
/// its template by their own `BuildTemplate`.
void RegisterPosingPanelTemplates();

}  // namespace KuvoLab
