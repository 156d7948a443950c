#pragma once

#include "ui/editor_keys.h"
#include "ui/framework/base_view.h"

namespace KuvoLab {

// The property views of a selected object: their base, and the views that only add a few tool switches to it, each
// a line in the log. They are declared together; the note view, which edits, has a header of its own.

/// What the property views of one selected object share: the relation and position tools, which only say their
/// names in the log.
class ObjectPropertyView : public BaseView {
public:
    void OnRelationTogChange(bool isOn);
    void OnPositionTogChange(bool isOn);
};

/// Deletes the selection; its show-and-hide button does nothing.
class DeletableObjectView : public ObjectPropertyView {
public:
    /// Posts `MODEL_EVENT::DEL_OBJ`.
    void BtnDel();
    void BtnShowHide() {}
};

class KuvoLocatorView final : public DeletableObjectView {};

/// The selected effect: deletes it; its adjust switch only says its name in the log.
class KuvoEffectView final : public DeletableObjectView {
public:
    void OnAdjustBtnClick(bool isOn);
};

/// The selected groups: deletes them, moves their pivots back to their centres, or lines their members up along one
/// axis, through the selection service.
class KuvoGroupView final : public DeletableObjectView {
public:
    void OnAlignCenterBtnClick();
    void OnAlignXBtnClick();
    void OnAlignYBtnClick();
    void OnAlignZBtnClick();
};

class KuvoQuadView final : public DeletableObjectView {
public:
    void OnMapsBtnClick(bool isOn);
    void OnMatsBtnClick(bool isOn);
};

class KuvoSceneView final : public DeletableObjectView {
public:
    void OnActsBtnClick(bool isOn);
    void OnAnimsBtnClick(bool isOn);
    void OnMatsBtnClick(bool isOn);
    void OnBotanyTogChange(bool isOn);
    void OnTerrainTogChange(bool isOn);
};

}  // namespace KuvoLab
