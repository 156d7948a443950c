#include "scene/prefabs/prefab_com.h"

#include "core/not_built.h"

namespace Kuvo3 {

void PrefabCom::OnCreate() {}

void PrefabCom::OnArchiveBaseDestory(Ref<ArchiveBase>) { NotBuilt("PrefabCom::OnArchiveBaseDestory"); }

}  // namespace Kuvo3
