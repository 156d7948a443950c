/*
 * Lists the saved animation files as a column of toggles and turns a tap on one into a read, a
 * deletion or both. Rows are reused between listings, and a row's name carries its file's position
 * in the list, which the tap handler parses back and hands to `OnRead`. Save and create merely
 * post events.
 */
#include "ui/panels/anim_panels/animation_data_panel.h"

#include <string>

#include "animation/curves/anim_event.h"
#include "common/models/anim_model.h"
#include "core/events/event_manager.h"
#include "platform/base/text.h"
#include "platform/canvas/button.h"
#include "platform/canvas/text.h"
#include "ui/editor_keys.h"
#include "ui/panels/anim_panels/saved_animations.h"

namespace KuvoLab {

void AnimationDataPanel::OnShow() {
    BaseSimpleView::OnShow();
    OnRefresh();
}

void AnimationDataPanel::OnRefresh() {
    if (!dataContent || dataContent->ChildCount() == 0) throw Error("The saved-animation panel has no row to copy");
    const std::vector<std::filesystem::path>& files = ReadSavedAnimations();
    const int count = static_cast<int>(files.size());
    for (int i = 0; i < count; ++i) {
        // Row 0 is both the first file's row and the source of copies. With one child and three
        // files, row 0 is reused and two clones are added.
        const Ref<SceneObject> row = i < dataContent->ChildCount()
                                         ? Ref<SceneObject>(&dataContent->Child(i).GetObject())
                                         : dataContent->Child(0).GetObject().Clone(dataContent);
        row->name = std::to_string(i);
        row->SetActive(true);
        if (const Ref<Text> text = row->GetComponentInChildren<Text>())
            text->SetText(files[static_cast<std::size_t>(i)].stem().string());
        const Ref<Toggle> toggle = row->GetComponent<Toggle>();
        if (!toggle) continue;
        // Switched off silently, so that a refresh does not itself trigger a read or deletion. The
        // old handlers are then cleared, or a reused row would act once more per tap after each
        // refresh.
        toggle->SetOnSilently(false);
        toggle->changed.Clear();
        toggle->changed.Add([this, rowObject = row](bool isOn) {
            if (!isOn || !rowObject) return;
            // A name that is no number becomes -1, which `OnRead` rejects.
            OnRead(platform::TryParse<int>(rowObject->name).value_or(-1));
        });
    }
    // Surplus rows are hidden, not destroyed, and serve again when the list grows. With no files
    // even row 0 hides, but it stays as the source.
    for (int i = count; i < dataContent->ChildCount(); ++i) dataContent->Child(i).GetObject().SetActive(false);
}

void AnimationDataPanel::OnRead(int index) {
    const std::vector<std::filesystem::path>& files = AnimModel::Instance().GetSavesList(false);
    if (index < 0 || static_cast<std::size_t>(index) >= files.size()) return;
    // The path is copied because the list it comes from is read again by `OnRefresh` after a
    // deletion.
    const std::filesystem::path file = files[static_cast<std::size_t>(index)];
    if (readToggle && readToggle->IsOn()) EventManager::Post(AnimateEvent::READ_ANIMATION, file);
    if (delToggle && delToggle->IsOn()) {
        DeleteSavedAnimation(file);
        OnRefresh();
        EventManager::Post(UIEvent::SHOW_TIPS, std::string("删除成功"));
    }
}

void AnimationDataPanel::OnSave() { EventManager::Post(Kuvo3::AnimEvent::SAVE_ANIMATION); }

void AnimationDataPanel::OnCreateClip() { EventManager::Post(AnimateEvent::CREATE_ANIMATION); }

}  // namespace KuvoLab
