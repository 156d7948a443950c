// The MMD page: imports into the device's MMD cache, and its models, motions, camera motions and sounds put into the
// scene or deleted.

#include "import/mmd/manager/mmd_cache_model.h"
#include "import/mmd/manager/mmd_node.h"
#include "ui/pages/actor/actor_page_tools.h"
#include "ui/pages/actor/actor_pages.h"
#include "ui/pages/page_rows.h"
#include "ui/widgets/style/button_defines.h"

namespace KuvoLab {

using namespace PageRows;
using enum ButtonType;
constexpr ButtonState UnSelected = ButtonState::UnSelected;

namespace {

/// What one kind of the cache is called, where its list comes from, and the events of its rows.
struct MMDKind {
    // Both the button's text and the key by which KindOf finds the entry, so no two kinds may
    // share it.
    std::string_view label;
    // A member function and not a stored list, so each opening of the list asks the model for what
    // it holds at that time.
    std::vector<MMDNode> (MMDModel::*list)() const;
    // Carries no data, unlike the add and remove events, which hand over the entry they concern.
    EventKey<> import;
    std::string_view entryKey, addKey, deleteKey;
    std::string_view addLabel, deleteLabel;
    EventKey<MMDNode> add, remove;
};

// The order here is the order of the buttons in row 3, for imports and lists alike. The click
// listeners keep references into this table, so it must live as long as they do.
const MMDKind kKinds[] = {
    {"角色", &MMDModel::GetModelList, MMDEvent::IMPORT_MMD, BMMMDInfo::listActorEvtKey, BMMMDInfo::listActorAddEvtKey,
     BMMMDInfo::listActorDeleteEvtKey, "添加角色", "删除角色", MMDEvent::LOAD_PMD, MMDEvent::DELETE_PMD},
    {"动画", &MMDModel::GetVMDList, MMDEvent::IMPORT_VMD, BMMMDInfo::listAnimEvtKey, BMMMDInfo::listAnimAddEvtKey,
     BMMMDInfo::listAnimDeleteEvtKey, "添加动画", "删除动画", MMDEvent::LOAD_VMD, MMDEvent::DELETE_VMD},
    {"镜头", &MMDModel::GetCamVMDList, MMDEvent::IMPORT_CAM_VMD, BMMMDInfo::listCameraEvtKey,
     BMMMDInfo::listCameraAddEvtKey, BMMMDInfo::listCameraDeleteEvtKey, "添加镜头", "删除镜头", MMDEvent::LOAD_CAM_VMD,
     MMDEvent::DELETE_CAM_VMD},
    {"音频", &MMDModel::GetMMDVoiceList, MMDEvent::IMPORT_MMD_VOICE, BMMMDInfo::listAudioEvtKey,
     BMMMDInfo::listAudioAddEvtKey, BMMMDInfo::listAudioDeleteEvtKey, "添加音频", "删除音频", MMDEvent::LOAD_MMD_VOICE,
     MMDEvent::DELETE_MMD_VOICE},
};

// Gives a pointer into the table, or null for a label that no kind has; callers test it before
// use.
const MMDKind* KindOf(std::string_view label) {
    for (const MMDKind& kind : kKinds) {
        if (kind.label == label) return &kind;
    }
    return nullptr;
}

// Used for the log only; an entry without a directory shows an empty last part.
std::string Describe(const MMDNode& node) {
    return "{" + node.modelName + ", " + node.modelPath + ", " + node.modelDir.value_or("") + "}";
}

/// An entry's add and delete buttons, each posting the service's event with the entry.
void ListenToEntries(BMMMDInfo& page) {
    for (const MMDKind& kind : kKinds) {
        // An entry's tap opens its two buttons in row 5, and each is given the whole entry, so the
        // handlers below need no memory of which one was chosen.
        EventManager::AddEventListener(Clicks(kind.entryKey), [&kind](const bool&, const std::any& entry) {
            // The pointer form of any_cast gives null for a parameter of another type instead of
            // throwing, and such a tap is ignored.
            const auto* node = std::any_cast<MMDNode>(&entry);
            if (!node) return;
            Remove(5);
            Refresh(5, std::vector<ButtonParams>{
                           Button(std::string(kind.addLabel), SingleButton, UnSelected, kind.addKey, *node),
                           Button(std::string(kind.deleteLabel), SingleButton, UnSelected, kind.deleteKey, *node)});
        });
        // Adding and deleting differ only in key, label and event, so one loop registers both;
        // four kinds make eight listeners.
        for (const auto& [key, label, event] : {std::tuple{kind.addKey, kind.addLabel, kind.add},
                                                std::tuple{kind.deleteKey, kind.deleteLabel, kind.remove}}) {
            // Label and event are captured by value, because the tuples they come from are gone
            // once the loop ends.
            EventManager::AddEventListener(Clicks(key), [label, event](const bool&, const std::any& entry) {
                const auto* node = std::any_cast<MMDNode>(&entry);
                if (!node) return;
                EventManager::Post(event, *node);
                Log("{}{}", label, Describe(*node));
            });
        }
    }
    // Registered once, outside the loop, since one refresh event serves whichever kind is listed.
    EventManager::AddEventListener(MMDEvent::REFRESH_MMD_VIEW, &page, &BMMMDInfo::OnRefreshMmdView);
}

}  // namespace

BMMMDInfo::BMMMDInfo() {
    EventManager::AddEventListener(Clicks(evtKey), this, &BMMMDInfo::OnRootBtnClick);
    EventManager::AddEventListener(Clicks(subEvtKey), this, &BMMMDInfo::OnSubBtnClick);
    EventManager::AddEventListener(Clicks(inputEvtKey), this, &BMMMDInfo::OnInputBtnsClick);
    EventManager::AddEventListener(Clicks(listEvtKey), this, &BMMMDInfo::OnListBtnsClick);
    ListenToEntries(*this);
}

void BMMMDInfo::OnRootBtnClick(bool on, const std::any&) {
    // Comes before the on test, so closing clears the row and opening starts from an empty one.
    // The handlers of rows 3 and 4 do the same.
    Remove(2);
    if (!on) return;
    Refresh(2, std::vector<ButtonParams>{Labelled("导入", ExtendToggle, UnSelected, subEvtKey),
                                         Labelled("列表", ExtendToggle, UnSelected, subEvtKey)});
}

void BMMMDInfo::OnSubBtnClick(bool on, const std::any& label) {
    Remove(3);
    if (!on) return;
    // Both choices show the same four labels, so the event key alone decides whether a tap imports
    // or lists. Any label other than "导入" is taken as the list.
    const std::string_view key = Text(label) == "导入" ? inputEvtKey : listEvtKey;
    std::vector<ButtonParams> row;
    for (const MMDKind& kind : kKinds) row.push_back(Labelled(std::string(kind.label), ExtendToggle, UnSelected, key));
    Refresh(3, std::move(row));
}

void BMMMDInfo::OnInputBtnsClick(bool on, const std::any& label) {
    Remove(4);
    if (!on) return;
    // Only the event is posted; this page adds no row for an import.
    if (const MMDKind* kind = KindOf(Text(label))) EventManager::Post(kind->import);
}

void BMMMDInfo::OnListBtnsClick(bool on, const std::any& label) {
    Remove(4);
    if (!on) return;
    // Kept for OnRefreshMmdView, which has no label of its own and opens the same list again.
    oldClickListStr = Text(label);
    const MMDKind* kind = KindOf(oldClickListStr);
    if (!kind) return;
    std::vector<ButtonParams> row;
    // The parentheses around the member access are required, as a call binds more tightly than the
    // pointer-to-member operator.
    for (const MMDNode& node : (MMDModel::Instance().*kind->list)()) {
        // The entry itself is the card's parameter, and the listener in ListenToEntries gets it
        // back as an MMDNode.
        ButtonParams card =
            Button(node.modelName, GroupToggle, UnSelected, kind->entryKey, node, &ButtonDefines::buttonViewSmallFont);
        // An imported file's name can be of any length, and the card must not spill it past the window's edge.
        card.shortensLabel = true;
        row.push_back(std::move(card));
    }
    // An empty cache says so in the list's place, rather than opening no row at all.
    if (row.empty()) row = EmptyShelf();
    Refresh(4, std::move(row));
    // Taken after the refresh, so it identifies the row just put up and not the one before it.
    listRow_ = ShownBottomRow(4);
}

void BMMMDInfo::OnRefreshMmdView() {
    // The list is rebuilt only while row 4 is still the one this page put up. If no list was
    // opened, or another row has since taken the place, a refresh would overwrite what is shown
    // there.
    if (!listRow_ || listRow_ != ShownBottomRow(4)) return;
    OnListBtnsClick(true, std::any(oldClickListStr));
}

}  // namespace KuvoLab
