#include "ui/editor.h"

#include "ui/coordinator/kuvo_lab_manager.h"
#include "ui/framework/framework_templates.h"
#include "ui/panels/bone_limits/angle_view.h"
#include "ui/panels/preferences/preferences_view.h"
#include "ui/panels/scene_gizmo/giz_view.h"
#include "ui/posing/control_panel_templates.h"
#include "ui/posing/posing_view_templates.h"
#include "ui/widgets/helpers/composed_widgets.h"
#include "ui/widgets/widget_templates.h"

namespace KuvoLab {

void RegisterEditor() {
    // One line per part of the editor, in the order in which they stand on each other.
    RegisterWidgetTemplates();
    RegisterFrameworkTemplates();
    RegisterComposedWidgets();
    RegisterCoordinator();
    RegisterControlPanelTemplates();
    RegisterPosingPanelTemplates();
    // Views of the first layout, which the current one does not open.
    RegisterAngleViewTemplate();
    RegisterPreferencesViewTemplate();
    RegisterSceneGizmoTemplates();
}

}  // namespace KuvoLab
