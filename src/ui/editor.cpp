#include "ui/editor.h"

namespace KuvoLab {

void RegisterEditor() {
    // One line per part of the editor, in the order in which they stand on each other.
}

}  // namespace KuvoLab
