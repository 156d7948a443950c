#pragma once

#include <optional>
#include <string>

#include "core/events/event_key.h"
#include "core/prelude.h"

namespace KuvoLab {

/// One item of the device's MMD cache, as the menu's lists show it and hand it back.
struct MMDNode {
    std::string modelName;  ///< A model's PMX base name; a motion's or sound's file name with its extension.
    std::string modelPath;  ///< The PMX, VMD or sound file.
    std::optional<std::string> modelDir;  ///< A model's cache folder; empty for the other kinds.

    bool operator==(const MMDNode&) const = default;
};

/// Marks the root of every MMD model that was loaded as an actor.
class MMDComponent final : public Component {};

/// The keys of the MMD menu's events.
struct MMDEvent {
    static constexpr EventKey<> IMPORT_MMD{"IMPORT_MMD"};
    static constexpr EventKey<MMDNode> LOAD_PMD{"LOAD_PMD"};
    static constexpr EventKey<MMDNode> DELETE_PMD{"DELETE_PMD"};
    /// After every import or delete that succeeded, for the menu to list its items again.
    static constexpr EventKey<> REFRESH_MMD_VIEW{"REFRESH_MMD_VIEW"};
    static constexpr EventKey<> IMPORT_VMD{"IMPORT_VMD"};
    static constexpr EventKey<MMDNode> LOAD_VMD{"LOAD_VMD"};
    static constexpr EventKey<MMDNode> DELETE_VMD{"DELETE_VMD"};
    static constexpr EventKey<> IMPORT_CAM_VMD{"IMPORT_CAM_VMD"};
    static constexpr EventKey<MMDNode> LOAD_CAM_VMD{"LOAD_CAM_VMD"};
    static constexpr EventKey<MMDNode> DELETE_CAM_VMD{"DELETE_CAM_VMD"};
    static constexpr EventKey<> IMPORT_MMD_VOICE{"IMPORT_MMD_VOICE"};
    static constexpr EventKey<MMDNode> LOAD_MMD_VOICE{"LOAD_MMD_VOICE"};
    static constexpr EventKey<MMDNode> DELETE_MMD_VOICE{"DELETE_MMD_VOICE"};
};

}  // namespace KuvoLab
