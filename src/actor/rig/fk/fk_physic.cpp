#include "actor/rig/fk/fk_physic.h"

#include "core/not_built.h"

namespace KuvoLab {

auto FKPhysic::shortestFK() -> Ref<FKPhysic>& { throw Error("{}FKPhysic::shortestFK", kNotBuiltPrefix); }
auto FKPhysic::ExtraUpdate() -> void { NotBuilt("FKPhysic::ExtraUpdate"); }
auto FKPhysic::UpdateIsAutoChange() -> void { NotBuilt("FKPhysic::UpdateIsAutoChange"); }
auto FKPhysic::isVisibleInCam(const Bounds&, const Camera&) -> bool {
    NotBuilt("FKPhysic::isVisibleInCam");
    return {};
}
void FKPhysic::OnStart() {}
void FKPhysic::Update() {}

}  // namespace KuvoLab
