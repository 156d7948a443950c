#pragma once

namespace KuvoLab {

/// Registers the templates of the main view's overlay and of the mini view's stand-in.
void RegisterMainViewTemplates();

}  // namespace KuvoLab
