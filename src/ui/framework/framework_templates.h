#pragma once

namespace KuvoLab {

/// Registers the templates of the framework's views and of the "UiLayer" object that holds the editor's canvas.
void RegisterFrameworkTemplates();

}  // namespace KuvoLab
