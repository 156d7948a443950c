#pragma once

namespace KuvoLab {

/// Registers the templates of the mini view's frame, the statistics panel and the debug board.
void RegisterLabViewTemplates();

}  // namespace KuvoLab
