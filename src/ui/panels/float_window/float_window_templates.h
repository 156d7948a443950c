#pragma once

namespace KuvoLab {

/// Registers the float window's template and its two row templates.
void RegisterFloatWindowTemplates();

}  // namespace KuvoLab
