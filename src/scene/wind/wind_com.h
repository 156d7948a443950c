#pragma once

#include <optional>
#include <vector>

#include "core/world/com_singleton.h"
#include "messages/Operation.pb.h"

namespace Kuvo3 {

class ArchiveWind;

/// Answers the host's wind commands.
class WindCom final : public ComSingleton<WindCom> {
public:
    /// Nothing when no wind has that index.
    std::optional<pb::WindInfo> GetWindInfo(int index) const;
    std::vector<Ref<ArchiveWind>> GetNodes() const;

private:
    void OnCreate() override;
    void OnOperWind(const pb::OperWind& request);
    void SendWindInfo(pb::OperWind request) const;
};

}  // namespace Kuvo3
