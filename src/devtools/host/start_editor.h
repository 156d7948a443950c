#pragma once

namespace KuvoLab {

/// Switches the editor on for an engine that has just booted, before its first frame: registers the editor, and puts
/// its starter and the host simulator on the world, so that the editor comes up once the empty scene has loaded. Once
/// per engine; a host that does not ask for the editor never calls it.
void StartEditor();

}  // namespace KuvoLab
