#include "devtools/host/start_editor.h"

#include "core/world/world.h"
#include "devtools/authoring/authoring_templates.h"
#include "devtools/debug/test_dolls.h"
#include "devtools/debug/test_panel_templates.h"
#include "devtools/host/kuvo3_test_com.h"
#include "devtools/host/kuvo_lab_test_com.h"
#include "ui/editor.h"
#include "ui/panels/artwork/kuvo_lab_archive_com.h"

namespace KuvoLab {

void StartEditor() {
    RegisterEditor();
    RegisterAuthoringTemplates();
    RegisterDebugTemplates();
    Kuvo3::Test::RegisterDollStage();
    // The store first, since a reset creates an artwork; then the starter, since the simulator may call it as soon as
    // the empty scene has loaded.
    World::Get().AddSingleton<KuvoLabArchiveCom>();
    World::Get().AddSingleton<KuvoLabTestCom>();
    World::Get().AddSingleton<Kuvo3TestCom>();
}

}  // namespace KuvoLab
