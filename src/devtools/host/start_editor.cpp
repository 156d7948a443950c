#include "devtools/host/start_editor.h"

#include "ui/editor.h"

namespace KuvoLab {

void StartEditor() { RegisterEditor(); }

}  // namespace KuvoLab
