#pragma once

namespace KuvoLab {

/// The channel box's window and the rows of its lists.
void RegisterChannelBoxTemplates();

}  // namespace KuvoLab
