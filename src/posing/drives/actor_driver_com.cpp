#include "posing/drives/actor_driver_com.h"

#include "core/not_built.h"

namespace Kuvo3 {

void ActorDriverCom::PlayDrive(int, const std::string&, int) { NotBuilt("ActorDriverCom::PlayDrive"); }

std::vector<DriveInfo> ActorDriverCom::GetAllDriveById(const std::string&, const std::string&, bool) {
    NotBuilt("ActorDriverCom::GetAllDriveById");
    return {};
}

std::optional<pb::DiyActorParamPrefab> ActorDriverCom::GetActorDiyPrefab(const std::string&, const std::string&) {
    NotBuilt("ActorDriverCom::GetActorDiyPrefab");
    return {};
}

}  // namespace Kuvo3
