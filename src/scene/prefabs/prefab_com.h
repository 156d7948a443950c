#pragma once

#include <string>

#include "core/world/com_singleton.h"
#include "messages/Resources.pb.h"

namespace Kuvo3 {

class ArchiveBase;
class ArchivePrefab;

struct PrefabEditingData {
    int editingIndex = 0;  ///< The template's object in the edit scene.
    std::string prefabId;
    std::string filePath;
    pb::ArchiveNode originNode;  ///< That object as it was opened.
    int prefabMark = 0;          ///< The instance in the user's scene.
    pb::KuvoScene templeScene;   ///< The user's scene.
};

/// Answers the host's commands for object templates: dissolves an instance, or opens its file on an empty stage where
/// it can be edited and saved.
class PrefabCom final : public ComSingleton<PrefabCom> {
public:
    bool isEditing = false;
    PrefabEditingData editingData;

    /// The mode ends by itself, with the user's scene intact, when the template cannot be opened.
    void EnterEditMode(Ref<ArchivePrefab> instance);
    /// Brings the user's scene back and selects the instance. While the template is still opening, that waits.
    void QuitEditMode();
    /// For when another document takes the stage: the scene that was set aside is no longer the one to go back to.
    void AbandonEditMode();
    bool IsEditingMode() const { return isEditing; }

    int GetEditingIndex() const { return editingData.editingIndex; }
    void SetEditingIndex(int index) { editingData.editingIndex = index; }

    /// To be called for an object that is about to be deleted: the instance that it lies in has changed.
    void OnArchiveBaseDestory(Ref<ArchiveBase> object);

private:
    void OnCreate() override;
    void OnPrefabOperation(const pb::PrefabOperation& request);

    void OnOpened(int index, pb::KuvoScene kept);
    void SaveTemplate(ArchiveBase& object);

    bool isOpening_ = false;
    bool quitOnceOpen_ = false;
};

}  // namespace Kuvo3
