#pragma once

#include <string>

#include "common/vocabulary/obj_type.h"
#include "platform/base/ordered_map.h"
#include "ui/framework/base_view.h"

namespace platform {
class Button;
class Toggle;
}  // namespace platform

namespace KuvoLab {

/// The debug board: one toggle per kind of selection, which shows the menus of that kind, and a button that turns the
/// screen; template "ui/debugview/debugview".
class DebugView final : public BaseView {
public:
    struct SelectTypeStruct {
        std::string name;
        Ref<Toggle> tog;
    };

    OrderedMap<ObjType, SelectTypeStruct> datas;
    Ref<SceneObject> togPrefab;  ///< A toggle with a label "desTe", hidden.
    Ref<Button> closeBtn, changeOriBtn;
    bool isInitFinish = false;
    bool isPortrait = true;

    void BindEvent() override;
    void Init() override;
    /// Switches on the toggle of that type, which shows its menus when it was off; a type without one is ignored.
    void SetShowType(ObjType type);
    void OnToggleChange(ObjType type, bool isOn);
    void OnCloseView();
    /// Asks for the other orientation: landscape first.
    void OnChangeOrientation();

protected:
    void OnEnable() override;
};

}  // namespace KuvoLab
