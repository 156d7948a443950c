#include "devtools/host/start_editor.h"

#include "core/world/world.h"
#include "devtools/host/kuvo3_test_com.h"
#include "devtools/host/kuvo_lab_test_com.h"
#include "ui/editor.h"

namespace KuvoLab {

void StartEditor() {
    RegisterEditor();
    // The starter first, since the simulator may call it as soon as the empty scene has loaded.
    World::Get().AddSingleton<KuvoLabTestCom>();
    World::Get().AddSingleton<Kuvo3TestCom>();
}

}  // namespace KuvoLab
