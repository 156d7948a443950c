#pragma once

#include <vector>

#include "core/undo/commits.h"
#include "core/world/com_singleton.h"
#include "messages/Operation.pb.h"

namespace Kuvo3 {

class ArchiveNote3D;

/// Answers the host's note commands, and keeps the scene's note objects in step with the notes of the current camera.
/// The objects are a pool: those beyond the camera's notes are hidden spares.
class Note3DCom final : public ComSingleton<Note3DCom> {
public:
    /// Carries the request out, and returns the step for the caller to record; none for one that changes nothing.
    Shared<OpCommit> OnOperNote3D2(const pb::OperNote3D& request);

    /// Deals the records out to the pool, which grows as needed.
    void UpdateCameraNote3ds(const std::vector<pb::Note3DExt>& records);
    /// The same for all notes of that camera.
    void SetNote3DVisable(const pb::CameraNode& node);

    /// Glides to the note's view, and highlights the note on arrival.
    void OnNoteSelected(ArchiveNote3D& note);
    /// Empties the title and text of every note object.
    void ClearAllNote();

private:
    void OnCreate() override;

    void OnOperNote3D(const pb::OperNote3D& request, CommandSource source);
    static void OnOperHistory(const Any& data, const OptionalNode& node);
    void OnTouchEnd(Vec3 position);
};

}  // namespace Kuvo3
