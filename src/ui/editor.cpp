#include "ui/editor.h"

#include "ui/widgets/helpers/composed_widgets.h"

namespace KuvoLab {

void RegisterEditor() {
    // One line per part of the editor, in the order in which they stand on each other.
    RegisterComposedWidgets();
}

}  // namespace KuvoLab
