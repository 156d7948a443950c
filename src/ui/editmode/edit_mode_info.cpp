/*
 * The constructor only calls NotBuilt with its own name.
 */
#include "ui/editmode/edit_mode_info.h"

#include "ui/not_built.h"

namespace KuvoLab {

EditModeInfo::EditModeInfo() { NotBuilt("EditModeInfo::EditModeInfo"); }

}  // namespace KuvoLab
