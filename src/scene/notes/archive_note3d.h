#pragma once

#include <string>

#include "scene/archive/archive_base.h"

namespace Kuvo3 {

class NoteLabel;

/// Shows one note of the current camera: a label at a point of the scene that remembers the view it was written from.
/// The note itself is a record of its camera; `Note3DCom` keeps a pool of these objects and deals the records out.
class ArchiveNote3D final : public ArchiveBase {
public:
    ArchiveNote3D();

    std::string title;  ///< The key of the record in the camera's notes.
    std::string text;
    Vec3 cameraPos;
    Quat camRotation;
    Vec3 targetPos;  ///< What the camera looked at.

    pb::ArchiveNode Archive() override;
    void Unpack(const pb::ArchiveNode& node) override;
    void OnUndo(pb::Command::Method optKey, const pb::ArchiveNode& node, const Any& data) override;

    /// The note as a record of the camera with that entity index.
    pb::Note3DExt ArchiveNoteExt(int camIndex) const;
    void UnpackExt(const pb::Note3DExt& ext);

    /// An empty title keeps the present one.
    void EditInfo(const std::string& newTitle, const std::string& des);
    void ClearNote();

    /// Moves the note to the point that the current camera looks at.
    void Create();
    void Delete();
    /// Flashes the note's outline.
    void Select();
    /// Whether the current camera has this note and shows its notes.
    bool CanShow() const;

private:
    void OnCreate() override;
    void LateUpdate() override;

    Ref<NoteLabel> label;
};

void RegisterNoteTemplate();

}  // namespace Kuvo3
