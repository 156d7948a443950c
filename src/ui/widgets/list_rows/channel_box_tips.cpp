/*
 * Looks up a marker's text and colour by its state in one table and paints the cell from the
 * entry. A state without an entry, such as None, hides the cell and has an empty text.
 */
#include "ui/widgets/list_rows/channel_box_tips.h"

#include "platform/canvas/picture.h"
#include "platform/canvas/text.h"
#include "ui/widgets/style/button_defines.h"

namespace KuvoLab {

namespace {

struct Marker {
    ChannelBoxTips::Tips kind;
    std::string_view text;
    Color color;
};

// Found by kind, so the order of entries is free; a new state stays hidden until it has one.
constexpr Marker kMarkers[] = {
    {ChannelBoxTips::Tips::ChannelBanned, "禁用该通道", ButtonDefines::pressedColor},
    {ChannelBoxTips::Tips::ChannelKey, "通道带Key", ButtonDefines::c802532},
    {ChannelBoxTips::Tips::CurrentKey, "当前带Key", ButtonDefines::cFF4963},
    {ChannelBoxTips::Tips::AnimationKey, "动画层Key", ButtonDefines::cFFB000},
    {ChannelBoxTips::Tips::ConstraintKey, "约束Key", ButtonDefines::cFF6F00},
    {ChannelBoxTips::Tips::Path, "路径关系", ButtonDefines::c2AC0FF},
    {ChannelBoxTips::Tips::Constraint, "约束关系", ButtonDefines::c9150FF},
};

const Marker* MarkerOf(ChannelBoxTips::Tips kind) {
    for (const Marker& marker : kMarkers) {
        if (marker.kind == kind) return &marker;
    }
    return nullptr;
}

}  // namespace

std::string_view ChannelBoxTips::TextOf(Tips kind) {
    const Marker* marker = MarkerOf(kind);
    // The view points at a string literal, so callers may keep it.
    return marker ? marker->text : std::string_view{};
}

void ChannelBoxTips::SwtichTips(Tips newTips) {
    tips = newTips;
    const Marker* marker = MarkerOf(newTips);
    // A hidden cell keeps its last text and colour, because the return below skips both.
    GetObject().SetActive(marker != nullptr);
    if (!marker) return;
    if (text) text->SetText(std::string(marker->text));
    if (bg) bg->color = marker->color;
}

}  // namespace KuvoLab
