#pragma once

#include <string>

#include "core/prelude.h"

namespace KuvoLab {

/// Opens a storyboard template of the library in the view-only mode when the developer presses G, once the assets
/// that it uses have arrived.
class PreposingTestLoader final : public Component {
public:
    std::string fPath = "preposing/pre/prepose_cp0602_058";  ///< The library path of the template.

    /// Fetches the template's base assets, then opens it.
    static void AddPreposingAssets(const std::string& assetType, const std::string& filePath, const std::string& id);
    /// Queues the view-only mode's entry into the template.
    static void SendLoadPreposing(const std::string& filePath, const std::string& id);

protected:
    void Update() override;
};

}  // namespace KuvoLab
