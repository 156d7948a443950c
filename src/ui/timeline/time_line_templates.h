#pragma once

namespace KuvoLab {

/// Registers the templates of the timeline panel, its ruler ticks and clip bars, and the track editor's rows and clips.
void RegisterTimelineTemplates();

}  // namespace KuvoLab
