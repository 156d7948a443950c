#pragma once

#include <vector>

#include "core/world/com_singleton.h"
#include "messages/Operation.pb.h"

namespace Kuvo3 {

/// Answers the host's locator commands.
class LocatorCom final : public ComSingleton<LocatorCom> {
public:
    /// The short node of every locator.
    std::vector<pb::ArchiveNode> GetNodes() const;

private:
    void OnCreate() override;
    void OnOperLocator(const pb::OperLocator& request);
};

}  // namespace Kuvo3
