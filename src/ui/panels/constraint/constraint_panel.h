#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "core/prelude.h"
#include "messages/Common.pb.h"
#include "platform/scene/component.h"

namespace platform {
class Button;
class Slider;
class Toggle;
}  // namespace platform

namespace Kuvo3 {
class ArchiveBase;
}

namespace KuvoLab {

/// A panel of five weight sections, one per constraint kind, for the actor view: each section collects sources
/// chosen in the object picker and shows a weight slider per source. It keeps what it collects to itself; saving
/// only notes that it happened. Its template is "Prefab/UIPrefabs/ConstraintPanel".
class ConstraintPanel : public Component {
public:
    static constexpr std::string_view templatePath = "Prefab/UIPrefabs/ConstraintPanel";

    /// One section: its switch, its add and remove buttons, and the rows made from the hidden row template.
    class ConstraintItem {
    public:
        std::function<void()> saveEvt;
        Ref<Toggle> enableTog;
        Ref<Button> addBtn, removeBtn;
        Ref<Slider> slider;  ///< The hidden row template, with the texts "nameTe" and "valueTe".
        Ref<Transform> sliderParent;
        int curIndex = 0;  ///< The entity that the picker leaves out.
        std::optional<pb::ConstraintNode> node;
        std::vector<pb::ConstraintSlider> nodeList;
        std::vector<Ref<Slider>> sliderList;  ///< Made as needed, reused and never destroyed.

        void Init(std::function<void()> save);
        void SetShow(const pb::ConstraintNode* shown, int index);
        void AddConstraint(const pb::ConstraintSlider& source);
        void ClearConstraint();
        void UpdateShow();
    };

    Ref<Kuvo3::ArchiveBase> curTartget;
    ConstraintItem moveCst, rotateCst, scaleCst, parentCst, aimCst;

    /// Sets the five sections up with the save step.
    void InitConstraint();
    /// Empties every section and takes the selected object as the panel's.
    void OnShowConstraint();
    void SaveConstraint();

private:
    void OnEnable() override { OnShowConstraint(); }
};

void RegisterConstraintPanelTemplate();

}  // namespace KuvoLab
