#pragma once

#include "core/world/com_singleton.h"

namespace Kuvo3 {

class ArchiveBase;
class ObjTranInfo;

/// Shows and edits the selection's transform as numbers.
class ChannelBoxCom final : public ComSingleton<ChannelBoxCom> {
public:
    /// Closes one channel of an object or a bone to editing, or opens it.
    void SetForbidden(const ObjTranInfo& oInfo, pb::ChannelAxis axis, bool isForbidden);
    /// Takes the stored channels of an object that is being rebuilt, and shares the record from then on.
    void AddOriginTranInfoToDic(Transform& tran, Shared<pb::TranInfo> info);
    /// Holds the object's rotation about z at its present value, or frees it.
    void LockZAxis(ArchiveBase& archive, bool isLock);
    /// Installs or removes the stored limits of a bone's rotation channels.
    void LoadActorLimit(Transform& tran, const std::vector<pb::ChannelBoxNode>& list, bool isOn);
};

}  // namespace Kuvo3
