#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/world/com_singleton.h"
#include "messages/Operation.pb.h"
#include "platform/base/ordered_map.h"

namespace Kuvo3 {

class ArchiveBase;
class Drive;

/// One entry of a drive package's "config.json".
struct DriveInfo {
    std::string fileName;  ///< Names its animation in the package, and its value on an object.
    std::string displayName;
    std::string type;    ///< "LeftHand", "RightHand", "LeftFoot", "RightFoot", "prefab" or "blendshap".
    int beginFrame = 0;  ///< The value at which it rests.
};

/// Plays the short animations that sliders drive, such as a closing hand.
///
/// An object's drives are in the package "drive_" plus its asset id, or else in "drive_default". On an actor a new
/// value adds the difference to the old one, so drives mix with each other and with the user's pose. An object or a
/// drive that does not exist changes nothing.
class ActorDriverCom final : public ComSingleton<ActorDriverCom> {
public:
    static constexpr const char* drive_default = "drive_default";

    /// Whether the object's own keys animate that property of the bone, such as "localEulerAngles.x".
    using IsKeyed = std::function<bool(Transform& bone, std::string_view property)>;

    /// `frame` is in percent of the drive's length. A prop simply takes the pose at that point.
    void PlayDrive(int index, const std::string& driveName, int frame);
    /// For keyed values, which count frames of the drive. What the object's own keys set anew in each frame moves on
    /// from `lastFrame`, the value keyed before; when that is -1, such a drive only returns to its `beginFrame`.
    void PlayDriveAnim(int index, const std::string& driveName, int frame, int lastFrame, const IsKeyed& originDic);

    /// The drives of a package, which is loaded from `path` unless that is empty. An actor's are followed by the
    /// default ones once those have been listed, in whichever order the two were read; with `nullToDefault`, the
    /// default ones also stand in for a missing package.
    std::vector<DriveInfo> GetAllDriveById(const std::string& id, const std::string& path, bool nullToDefault);
    /// The values of the object's listed drives. Those that it has none for are set to their `beginFrame`.
    OrderedMap<std::string, int> GetDriveValuesByIndex(int index);
    /// For the asset `id`; the lists are read on first need. -1 for a drive that neither list holds.
    int GetDriveBeginFrame(const std::string& id, const std::string& driveName);

    // Items of a loaded package; nothing when either is missing.
    std::optional<pb::KuvoAnim> GetDriveAnim(const std::string& id, const std::string& driveName) const;
    std::optional<pb::KuvoAnim> GetDefaultDriveAnim(const std::string& driveName) const;
    std::optional<pb::DiyActorParamPrefab> GetActorDiyPrefab(const std::string& id, const std::string& driveName) const;

private:
    void OnCreate() override;
    void OnActorDriveOperation(const pb::ActorDriveOperation& request);

    Shared<Drive> FindDrive(ArchiveBase& object, const std::string& driveName) const;
    int PresentValue(const ArchiveBase& object, const std::string& driveName);
    const std::vector<DriveInfo>* FindList(const std::string& packageId) const;
    /// The package's own list, and for an actor's package the default one after it, of those that have been read.
    std::vector<const std::vector<DriveInfo>*> ListsOf(const std::string& packageId) const;

    std::map<std::string, std::vector<DriveInfo>> kuvoDriveDic;  // By package.
};

}  // namespace Kuvo3
