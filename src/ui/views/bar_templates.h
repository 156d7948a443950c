#pragma once

namespace KuvoLab {

/// Registers the templates of the left tool bar and of the AR bars.
void RegisterBarTemplates();

}  // namespace KuvoLab
