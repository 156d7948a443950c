#pragma once

#include "core/world/com_singleton.h"

namespace Kuvo3 {

/// One entry of a drive package's "config.json".
struct DriveInfo {
    std::string fileName;
    std::string displayName;
    std::string type;
    int beginFrame = 0;  ///< The value at which it moves nothing.
};

/// Plays the short animations that sliders drive, such as a closing hand.
class ActorDriverCom final : public ComSingleton<ActorDriverCom> {
public:
    /// Moves a drive of the object with that index to a value from 0 to 100.
    void PlayDrive(int index, const std::string& driveName, int frame);
    /// The drives of a package, which is loaded from `path` unless that is empty.
    std::vector<DriveInfo> GetAllDriveById(const std::string& id, const std::string& path, bool nullToDefault);
    /// A customisation record in the actor's drive package; nothing when either is missing.
    std::optional<pb::DiyActorParamPrefab> GetActorDiyPrefab(const std::string& id, const std::string& driveName);
};

}  // namespace Kuvo3
