#pragma once

#include <optional>

#include "core/world/com_singleton.h"
#include "messages/Operation.pb.h"

namespace Kuvo3 {

/// Answers the host's path commands, and finds an object's binding whichever path holds it.
class PathCom final : public ComSingleton<PathCom> {
public:
    int createIndex = 0;  ///< The path that was created last.

    /// A copy of the object's binding; where several paths bind it, that of the last.
    std::optional<pb::PathAnimData> GetBindPath(int tIndex) const;
    /// Has another part of the object ride on every path that binds it.
    void ReplaceAnimTarget(int tIndex, Ref<Transform> oldTran, Ref<Transform> newTran);

private:
    void OnCreate() override;
    void OnOperPath(const pb::OperPath& request);
    void CreatePath();
};

}  // namespace Kuvo3
