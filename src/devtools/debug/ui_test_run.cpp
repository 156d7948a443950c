/*
 * Starting the component synchronously loads the scene that kDefaultScene names.
 */
#include "devtools/debug/ui_test_run.h"

#include "core/boot/boot.h"
#include "core/scenes/scene_com.h"

namespace Kuvo3::Test {

void UITestRun::OnStart() { SceneCom::Get()->LoadSceneSync(std::string(kDefaultScene)); }

}  // namespace Kuvo3::Test
