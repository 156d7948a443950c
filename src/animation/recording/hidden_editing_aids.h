#pragma once

namespace Kuvo3 {

/// Shows or hides the bone overlay and the gizmo, and starts or ends the selection's editing, together: what a
/// picture of the scene alone must leave out.
void ShowEditingAids(bool show);

/// Keeps the bone overlay, the gizmo and the selection's editing out of the picture while a recording films the
/// scene, and tells the animated objects that the timeline is being driven, as a drag of the playhead does. Everything
/// comes back when it goes, however the recording ends.
class HiddenEditingAids {
public:
    HiddenEditingAids();
    ~HiddenEditingAids();
    HiddenEditingAids(const HiddenEditingAids&) = delete;
    HiddenEditingAids& operator=(const HiddenEditingAids&) = delete;
};

}  // namespace Kuvo3
