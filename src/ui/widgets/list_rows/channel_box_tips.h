#pragma once

#include <string_view>

#include "core/prelude.h"

namespace platform {
class Picture;
class Text;
}  // namespace platform

namespace KuvoLab {

/// The marker cell of a channel row: what holds the channel (a ban, keys, a constraint, a path). The control panel's
/// key buttons share its states.
class ChannelBoxTips final : public Component {
public:
    enum class Tips { None, ChannelBanned, ChannelKey, CurrentKey, AnimationKey, ConstraintKey, Path, Constraint };

    Ref<Picture> bg;
    Ref<Text> text;
    Tips tips = Tips::None;

    /// Hides the marker for `None`, else shows its text on its colour.
    void SwtichTips(Tips newTips);
    /// The text of a marker; empty for `None`.
    static std::string_view TextOf(Tips kind);
};

}  // namespace KuvoLab
