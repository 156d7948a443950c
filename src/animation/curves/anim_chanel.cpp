/*
 * Translates between a channel's number, its member name and the key that a node files its curve
 * under. Names come from the channel table; only the transform's channels, 1 to 13, have keys that
 * differ from their names, and both key functions rely on that split.
 */
#include "animation/curves/anim_chanel.h"

#include <algorithm>

#include "animation/curves/channel_table.h"

namespace Kuvo3 {

std::string_view ChanelName(ANIM_CHANEL chanel) {
    const auto index = static_cast<int32_t>(chanel);
    // The number is the row index, so the table must keep its rows in enum order.
    return index >= 0 && index < kAnimChanelCount ? ChannelRows()[index].name : std::string_view();
}

std::optional<ANIM_CHANEL> ChanelNamed(std::string_view name) {
    const auto rows = ChannelRows();
    const auto found = std::ranges::find(rows, name, &ChannelRow::name);
    if (found == rows.end()) return std::nullopt;
    return found->chanel;
}

std::string ChannelKey(ANIM_CHANEL chanel) {
    using enum ANIM_CHANEL;
    // The transform's channels are filed under the properties that a clip knows.
    constexpr struct {
        ANIM_CHANEL first, last;
        std::string_view property;
        std::string_view axes;
    } kTransformChannels[] = {
        {localPositionX, localPositionZ, "localPosition.", "xyz"},
        {localRotationX, localRotationW, "localRotation.", "xyzw"},
        {localEulerAnglesX, localEulerAnglesZ, "localEulerAngles.", "xyz"},
        {localScaleX, localScaleZ, "localScale.", "xyz"},
    };
    const auto index = static_cast<int32_t>(chanel);
    for (const auto& group : kTransformChannels) {
        const auto first = static_cast<int32_t>(group.first);
        if (index >= first && index <= static_cast<int32_t>(group.last)) {
            // `localRotationW` is 7 and its group starts at 4, so axis 3 gives "localRotation.w".
            return std::string(group.property) + group.axes[index - first];
        }
    }
    return std::string(ChanelName(chanel));
}

ANIM_CHANEL ChanelOfKey(std::string_view key) {
    if (const auto named = ChanelNamed(key.substr(0, key.find('&')))) return *named;
    // Past `localScaleZ` a key is the plain name, which the lookup above has already tried.
    for (int number = 1; number <= static_cast<int>(ANIM_CHANEL::localScaleZ); ++number) {
        const auto chanel = static_cast<ANIM_CHANEL>(number);
        if (ChannelKey(chanel) == key) return chanel;
    }
    return ANIM_CHANEL::ALL;
}

}  // namespace Kuvo3
