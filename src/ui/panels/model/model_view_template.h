#pragma once

namespace KuvoLab {

/// Registers the model view's template, with its material panel.
void RegisterModelViewTemplate();

}  // namespace KuvoLab
