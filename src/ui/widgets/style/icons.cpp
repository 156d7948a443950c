/*
 * Turns a menu label into the character that draws its icon, in two steps over two constant
 * tables. ForLabel maps the label to an icon name, and Glyph maps that name to UTF-8 text, which
 * has to be drawn in the font that FontFamily names. The steps are separate so that code which
 * already knows an icon's name can call Glyph directly. Either step returns nullopt when its table
 * has no entry.
 */
#include "ui/widgets/style/icons.h"

#include <algorithm>
#include <utility>

#include "platform/text/utf8.h"

namespace KuvoLab::Icons {
namespace {

// The name is the lookup key and must be unique: the search stops at the first match, so a second
// entry of the same name would never be reached.
struct Icon {
    std::string_view name;
    char32_t codePoint;
};

// The glyphs that the editor uses, by the names that the font's ligatures give them.
constexpr Icon kIcons[] = {
    {"3d_rotation", 0xe84d},
    {"accessibility", 0xe84e},
    {"accessibility_new", 0xe92c},
    {"account_tree", 0xe97a},
    {"add", 0xe145},
    {"add_photo_alternate", 0xe43e},
    {"android", 0xe859},
    {"animation", 0xe71c},
    {"arrow_drop_down", 0xe5c5},
    {"arrow_upward", 0xe5d8},
    {"aspect_ratio", 0xe85b},
    {"bookmark_add", 0xe598},
    {"border_outer", 0xe22f},
    {"brightness_4", 0xe3a9},
    {"bug_report", 0xe868},
    {"build", 0xe869},
    {"call_split", 0xe0b6},
    {"category", 0xe574},
    {"center_focus_strong", 0xe3b4},
    {"check", 0xe5ca},
    {"chevron_left", 0xe5cb},
    {"chevron_right", 0xe5cc},
    {"close", 0xe5cd},
    {"content_copy", 0xe14d},
    {"content_paste", 0xe14f},
    {"crop_free", 0xe3c2},
    {"dashboard", 0xe871},
    {"dashboard_customize", 0xe99b},
    {"delete", 0xe872},
    {"devices", 0xe1b1},
    {"directions_run", 0xe566},
    {"edit", 0xe3c9},
    {"exit_to_app", 0xe879},
    {"expand_more", 0xe5cf},
    {"extension", 0xe87b},
    {"face", 0xe87c},
    {"fiber_manual_record", 0xe061},
    {"filter_center_focus", 0xe3dc},
    {"filter_list", 0xe152},
    {"find_replace", 0xe881},
    {"flip", 0xe3e8},
    {"folder_open", 0xe2c8},
    {"fullscreen", 0xe5d0},
    {"gesture", 0xe155},
    {"gps_fixed", 0xe1b3},
    {"grid_on", 0xe3ec},
    {"group_work", 0xe886},
    {"highlight_alt", 0xef52},
    {"history", 0xe889},
    {"image", 0xe3f4},
    {"landscape", 0xe3f7},
    {"language", 0xe894},
    {"layers", 0xe53b},
    {"layers_clear", 0xe53c},
    {"lightbulb", 0xe0f0},
    {"lock", 0xe897},
    {"lock_open", 0xe898},
    {"more_horiz", 0xe5d3},
    {"my_location", 0xe55c},
    {"open_with", 0xe89f},
    {"palette", 0xe40a},
    {"pause", 0xe034},
    {"person", 0xe7fd},
    {"person_add", 0xe7fe},
    {"phone_iphone", 0xe325},
    {"photo_camera", 0xe412},
    {"picture_in_picture", 0xe8aa},
    {"picture_in_picture_alt", 0xe911},
    {"play_arrow", 0xe037},
    {"power_settings_new", 0xe8ac},
    {"redo", 0xe15a},
    {"restart_alt", 0xf053},
    {"rotate_right", 0xe41a},
    {"save", 0xe161},
    {"screen_rotation", 0xe1c1},
    {"select_all", 0xe162},
    {"settings", 0xe8b8},
    {"settings_input_component", 0xe8c0},
    {"shuffle", 0xe043},
    {"skip_next", 0xe044},
    {"speaker_notes", 0xe8cd},
    {"swap_horiz", 0xe8d4},
    {"tab_unselected", 0xe8d9},
    {"timeline", 0xe922},
    {"touch_app", 0xe913},
    {"tune", 0xe429},
    {"undo", 0xe166},
    {"unfold_more", 0xe5d7},
    {"videocam", 0xe04b},
    {"view_in_ar", 0xe9fe},
    {"visibility", 0xe8f4},
    {"visibility_off", 0xe8f5},
    {"wallpaper", 0xe1bc},
};

// The icon has to be a name listed in kIcons. Nothing checks this when the tables are compiled; a
// name missing there only shows later, when Glyph returns nullopt. Several labels may share one
// icon, as the replace commands do.
struct LabelIcon {
    std::string_view label;
    std::string_view icon;
};

// Menu labels that name something an icon can show. A two-state label is listed by its parts, since the button shows
// one part at a time.
constexpr LabelIcon kLabels[] = {
    // The top row with nothing selected.
    {"退出工具", "exit_to_app"},
    {"总览", "dashboard"},
    {"时间线", "timeline"},
    {"图层", "layers"},
    {"大纲", "account_tree"},
    {"通道盒", "tune"},
    {"保存读取", "save"},
    {"切换2D", "flip"},
    {"显示UI", "visibility"},
    {"关闭UI", "visibility_off"},
    {"关闭浮动", "picture_in_picture_alt"},
    {"显示浮动", "picture_in_picture"},
    {"新建重启", "restart_alt"},
    // The start screen's import button.
    {"添加", "add"},
    // The top row of a selection.
    {"替换道具", "find_replace"},
    {"替换角色", "find_replace"},
    {"替换灯光", "find_replace"},
    {"替换摄像机", "find_replace"},
    {"打组", "group_work"},
    {"复制", "content_copy"},
    {"粘贴", "content_paste"},
    {"解锁", "lock_open"},
    {"锁定", "lock"},
    {"锁定菜单", "lock"},
    {"隐藏", "visibility_off"},
    {"显示", "visibility"},
    {"删除", "delete"},
    {"激活", "check"},  // Beside copy and delete in the artwork lists.
    {"读取", "folder_open"},
    {"保存自制", "bookmark_add"},
    {"道具动画", "animation"},
    {"驱动", "settings_input_component"},
    {"控制面板", "accessibility_new"},
    {"替换相机", "find_replace"},
    {"替换场景", "find_replace"},
    {"替换面片", "find_replace"},
    {"替换特效", "find_replace"},
    {"沿用观看", "center_focus_strong"},
    {"视图历史", "history"},
    {"激活开关", "power_settings_new"},
    {"透视切换", "view_in_ar"},
    {"解组", "layers_clear"},
    {"拆解引用", "call_split"},
    {"修改路径", "edit"},
    // The bottom row with nothing selected.
    {"添加模板", "dashboard_customize"},
    {"添加角色", "person_add"},
    {"添加道具", "category"},
    {"添加场景", "landscape"},
    {"添加面片", "add_photo_alternate"},
    {"摄像机", "videocam"},
    {"灯光", "lightbulb"},
    {"全局着色", "palette"},
    {"辅助工具", "build"},
    {"偏好设置", "settings"},
    {"额外功能", "extension"},
    // The shot controls of a preset being viewed.
    {"随机分镜", "shuffle"},
    {"3D注解", "speaker_notes"},
    {"播放动画", "play_arrow"},
    {"暂停动画", "pause"},
    {"互动点击", "touch_app"},
    {"下一分镜", "skip_next"},
};

// Compares whole names, case included, from the start of the table, so the order of the entries
// does not matter. The pointer refers to a constant table and stays valid for the whole run.
const Icon* Find(std::string_view icon) {
    const auto found = std::ranges::find(kIcons, icon, &Icon::name);
    return found == std::end(kIcons) ? nullptr : found;
}

}  // namespace

// The code points in kIcons lie in Unicode's private use area, where each font assigns its own
// pictures, so in another font they would show something else or an empty box.
std::string_view FontFamily() { return "Material Icons"; }

std::optional<std::string> Glyph(std::string_view icon) {
    const Icon* found = Find(icon);
    if (!found) return std::nullopt;
    // Makes a string of one code point and encodes it: "add" is U+E145, which becomes the three
    // bytes EE 85 85.
    return platform::FromCodePoints(std::u32string(1, found->codePoint));
}

std::optional<std::string_view> ForLabel(std::string_view label) {
    // The whole label must match byte for byte, so it has to be UTF-8 without extra spaces or a
    // suffix. That is why "锁定" and "锁定菜单" each have an entry though both give "lock".
    const auto found = std::ranges::find(kLabels, label, &LabelIcon::label);
    if (found == std::end(kLabels)) return std::nullopt;
    // The view points at a string literal in the table, so it may be kept. For example, "粘贴" gives
    // "content_paste", which Glyph turns into U+E14F.
    return found->icon;
}

}  // namespace KuvoLab::Icons
