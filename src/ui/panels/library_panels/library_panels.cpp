/*
 * Holds the button tables of the library panels and the code that acts on them. A table feeds both
 * the template, which makes a child per row, and OnCreate, which looks those children up again by
 * the same field names and wires their clicks to Press. Press shows the row's message and, if the
 * row has entries, opens the shared list beside the button. The animation library overrides Press
 * for two buttons whose picks do real work: one posts a saved file to be read and remembers it,
 * the other saves, creates or deletes, the delete relying on the remembered file.
 */
#include "ui/panels/library_panels/library_panels.h"

#include <utility>

#include "animation/curves/anim_event.h"
#include "common/utils/ui_metrics.h"
#include "core/events/event_manager.h"
#include "platform/canvas/button.h"
#include "platform/canvas/rect_transform.h"
#include "ui/editor_keys.h"
#include "ui/panels/anim_panels/saved_animations.h"
#include "ui/widgets/pickers/item_lists.h"

namespace KuvoLab {

namespace {

using Entries = std::vector<std::string_view>;
// These shared lists are copied into the tables below while the file's globals are initialised in
// order of declaration, so they must stay above the tables.
const Entries kOwn{"自带1", "自带2", "自带3", "自带4", "自带5"};
const Entries kSelfMade{"自制1", "自制2", "自制3", "自制4"};
const Entries kOperations{"新建", "复制", "删除"};
const Entries kPanels{"控制器", "滑块"};
const Entries kBlend{"融合变形", "镜像全部", "镜像局部"};

// Row order is the layout order. Field names must be unique within a table, because Row returns
// the first match and the button map is keyed by them; different tables may reuse a name.
const std::vector<LibraryButton> kActions{
    {"randomBtn", "随机动作", {}},
    {"startBtn", "初始动作", {}},
    {"selfBtn", "自带动作", kOwn},
    {"optBtn", "操作动作", kOperations},
    {"selfMakeBtn", "自制动作", kSelfMade},
    {"panelBtn", "动作面板", kPanels},
    {"catchBtn", "躯干捕捉", {"快照捕捉", "手办捕捉"}},
    {"adjustBtn", "调节功能", kBlend},
};

const std::vector<LibraryButton> kAnimations{
    {"randomBtn", "随机动画", {}},
    {"startBtn", "初始动画", {}},
    {"selfBtn", "自带动画", kOwn},
    {"optBtn", "操作动画", {"删除", "保存", "新建"}},
    {"selfMakeBtn", "自制动画", {}},  // Its entries are the saved files.
    {"panelBtn", "动画面板", {"时间线", "通道盒", "曲线编辑", "片段编辑", "动画层", "序列器"}},
    {"catchBtn", "动画捕捉", {"动作录制", "表情录制", "手指录制"}},
    {"adjustBtn", "调节功能", {"镜像动画"}},
};

// The table with a "drawBtn". Its nine rows leave the last line of the panel with a single cell.
const std::vector<LibraryButton> kFaces{
    {"randomBtn", "随机表情", {}},          {"startBtn", "初始表情", {}},           {"selfBtn", "自带表情", kOwn},
    {"optBtn", "操作表情", kOperations},    {"selfMakeBtn", "自制表情", kSelfMade}, {"panelBtn", "表情面板", kPanels},
    {"catchBtn", "表情捕捉", {"快照捕捉"}}, {"drawBtn", "表情绘制", {"贴图绘制"}},  {"adjustBtn", "调节功能", kBlend},
};

const std::vector<LibraryButton> kGestures{
    {"leftBtn", "左手", {}},
    {"rightBtn", "右手", {}},
    {"randomBtn", "随机手势", {}},
    {"startBtn", "初始手势", {}},
    {"selfBtn", "自带手势", kOwn},
    {"optBtn", "操作手势", kOperations},
    {"selfMakeBtn", "自制手势", kSelfMade},
    {"panelBtn", "手势面板", kPanels},
    {"catchBtn", "手势捕捉", {"快照捕捉"}},
    {"adjustBtn", "调节功能", kBlend},
};

const std::vector<LibraryButton> kMaterials{
    {"randomBtn", "随机材质", {}},
    {"startBtn", "初始材质", {}},
    {"selfBtn", "自带材质", {"自带写实", "自带卡通", "自带AO", "自带透明", "自带参考"}},
    {"optBtn", "操作材质", kOperations},
    {"selfMakeBtn", "自制材质", kSelfMade},
    {"panelBtn", "材质面板", {".", "."}},
};

// Every row here and in the next table has no entries, so a press ends after showing its message.
const std::vector<LibraryButton> kSurface{
    {"faceBtn", "脸妆", {}},  {"eyeBtn", "眼妆", {}}, {"hairBtn", "发型", {}},
    {"clothBtn", "服饰", {}}, {"accBtn", "饰品", {}},
};

const std::vector<LibraryButton> kTransform{{"bodyBtn", "身体", {}}, {"headBtn", "头部", {}}, {"skinBtn", "皮肤", {}}};

}  // namespace

// The spans refer to the vectors above, which live as long as the program, so callers may keep
// them.
std::span<const LibraryButton> ActionLibraryPanel::Buttons() { return kActions; }
std::span<const LibraryButton> AnimLibraryPanel::Buttons() { return kAnimations; }
std::span<const LibraryButton> FaceLibraryPanel::Buttons() { return kFaces; }
std::span<const LibraryButton> GestureLibraryPanel::Buttons() { return kGestures; }
std::span<const LibraryButton> MaterialLibraryPanel::Buttons() { return kMaterials; }
std::span<const LibraryButton> SurfaceDiyPanel::Buttons() { return kSurface; }
std::span<const LibraryButton> TransformPanel::Buttons() { return kTransform; }

void LibraryPanel::OnCreate() {
    for (const LibraryButton& row : Table()) {
        // The name must match the child that the template made for this row; a missing child or
        // one without a Button stops the set-up with an error rather than leaving a dead button.
        const Ref<Transform> child = GetTransform().Find(row.field);
        const Ref<Button> button = child ? child->GetObject().GetComponent<Button>() : nullptr;
        if (!button) throw Error("The library panel {} lacks the button {}", GetObject().name, row.field);
        buttons[std::string(row.field)] = button;
        // The captured field is a view of a string literal from the table, so it stays valid for
        // as long as the button can be clicked. Press is virtual, which is how the animation
        // library's own version gets called.
        button->clicked.Add([panel = Ref<LibraryPanel>(this), field = row.field] {
            if (panel) panel->Press(field);
        });
    }
}

void LibraryPanel::OnDisable() { VerticalLayoutView::SetHide(); }

const LibraryButton& LibraryPanel::Row(std::string_view field) const {
    for (const LibraryButton& row : Table()) {
        if (row.field == field) return row;
    }
    throw Error("The library panel {} has no button {}", GetObject().name, field);
}

// For example, "catchBtn" on the face panel shows "表情捕捉", then opens a list of one entry; picking
// position 0 shows "快照捕捉". A position outside the list is ignored.
void LibraryPanel::Press(std::string_view field) {
    const LibraryButton& row = Row(field);
    EventManager::Tips(std::string(row.message), true);
    if (row.entries.empty()) return;
    std::vector<std::string> entries(row.entries.begin(), row.entries.end());
    OpenList(field, entries, [entries](int picked) {
        if (picked >= 0 && static_cast<std::size_t>(picked) < entries.size()) {
            EventManager::Tips(entries[static_cast<std::size_t>(picked)], true);
        }
    });
}

void LibraryPanel::OpenList(std::string_view field, std::vector<std::string> entries, std::function<void(int)> picked) {
    // The field must be one that OnCreate has wired, since the list is placed by that button's
    // rectangle.
    const Ref<Button>& button = buttons.at(std::string(field));
    const Ref<RectTransform> rect = button->GetObject().GetComponent<RectTransform>();
    const Ref<VerticalLayoutView> list = VerticalLayoutView::SetShow(KuvoUtils::GetRectWordPos(*rect), false);
    // Without a list the press simply ends here; the caller has already shown its message.
    if (!list) return;
    list->SetStrArr(entries).SetAction(std::move(picked));
}

// The index and the file describe one pick, so they are set and cleared together.
void AnimLibraryPanel::OnEnable() {
    selectSelfmakeIndex = -1;
    selectSelfmake.reset();
}

void AnimLibraryPanel::Press(std::string_view field) {
    // This row has no entries in the table, so the base version would only show its message and
    // open nothing.
    if (field == "selfMakeBtn") return OnSelfMake();
    if (field != "optBtn") return LibraryPanel::Press(field);
    EventManager::Tips(std::string(Row(field).message), true);
    // The positions passed on are read by OnOperation, so this order must match its kEntries.
    OpenList(field, {"删除", "保存", "新建"}, [panel = Ref<AnimLibraryPanel>(this)](int entry) {
        if (panel) panel->OnOperation(entry);
    });
}

void AnimLibraryPanel::OnSelfMake() {
    EventManager::Tips("自制动画", true);
    const std::vector<std::filesystem::path> files = ReadSavedAnimations();
    std::vector<std::string> names;
    for (const std::filesystem::path& file : files) names.push_back(file.filename().string());
    // The callback captures the very listing the names came from, so position 1 still means
    // files[1] even if the folder changes while the list is open.
    OpenList("selfMakeBtn", names, [panel = Ref<AnimLibraryPanel>(this), files, names](int picked) {
        if (!panel || picked < 0 || static_cast<std::size_t>(picked) >= files.size()) return;
        const std::size_t at = static_cast<std::size_t>(picked);
        EventManager::Tips(names[at], true);
        EventManager::Post(AnimateEvent::READ_ANIMATION, files[at]);
        panel->selectSelfmakeIndex = picked;
        panel->selectSelfmake = files[at];
    });
}

// Position 0 deletes, 1 saves and 2 creates. The last two return early, so everything after them
// concerns the delete, which does nothing beyond its message when no file has been picked.
void AnimLibraryPanel::OnOperation(int entry) {
    static constexpr std::string_view kEntries[] = {"删除", "保存", "新建"};
    if (entry < 0 || entry >= 3) return;
    EventManager::Tips(std::string(kEntries[entry]), true);
    if (entry == 1) return EventManager::Post(Kuvo3::AnimEvent::SAVE_ANIMATION);
    if (entry == 2) return EventManager::Post(AnimateEvent::CREATE_ANIMATION);
    if (!selectSelfmake) return;
    // A file that is gone already, removed by something else meanwhile, is neither deleted nor reported.
    const std::filesystem::path picked = *std::exchange(selectSelfmake, std::nullopt);
    selectSelfmakeIndex = -1;
    if (!std::filesystem::exists(picked)) return;
    if (DeleteSavedAnimation(picked)) EventManager::Post(UIEvent::SHOW_TIPS, std::string("删除成功"));
}

}  // namespace KuvoLab
