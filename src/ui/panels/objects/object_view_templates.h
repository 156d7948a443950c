#pragma once

namespace KuvoLab {

/// Registers the templates of the render settings view and the object property views.
void RegisterObjectViewTemplates();

}  // namespace KuvoLab
