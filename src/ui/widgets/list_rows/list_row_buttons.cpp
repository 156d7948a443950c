/*
 * Creates list rows from templates, paints their states and turns clicks into events. Each Create
 * instantiates a template, insists on the row component and hands the data to Init. A click only
 * posts the row's event: it does not select the row, so whoever handles the event has to call
 * OnSelected and OnUnSelected.
 */
#include "ui/widgets/list_rows/list_row_buttons.h"

#include "common/utils/names.h"
#include "core/events/event_manager.h"
#include "platform/assets/resources.h"
#include "platform/canvas/picture.h"
#include "platform/canvas/text.h"
#include "ui/editor_keys.h"
#include "ui/widgets/style/button_defines.h"

namespace KuvoLab {

namespace {

// Throws when the template lacks the component, so the Create methods can call Init on the result
// without a check.
template <class Row>
Ref<Row> InstantiateRow(std::string_view path, Ref<Transform> parent) {
    const Ref<SceneObject> copy = Resources::Instantiate(path, std::move(parent));
    const Ref<Row> row = copy->GetComponent<Row>();
    if (!row) throw Error("The template \"{}\" has no row component", path);
    return row;
}

// An empty key makes a click do nothing. The parameter travels as std::any, and the listener has
// to unpack the type that the list put in.
void PostRowEvent(const std::string& key, const std::any& parameter) {
    if (!key.empty()) EventManager::Post(EventKey<std::any>{key}, parameter);
}

}  // namespace

// ---- ClipsViewButton

Ref<ClipsViewButton> ClipsViewButton::Create(Ref<Transform> parent, const std::string& name,
                                             const std::string& eventKey, std::any eventParms) {
    const Ref<ClipsViewButton> row = InstantiateRow<ClipsViewButton>("Prefab/UIPrefabs/ClipsViewButton", parent);
    row->Init(name, eventKey, std::move(eventParms));
    return row;
}

void ClipsViewButton::Init(const std::string& name, const std::string& eventKey, std::any parms) {
    // The object is named after the parameter while the label shows the name. This must come
    // before parms is moved into eventParms below.
    GetObject().name = ParameterText(parms);
    if (circel) circel->SetActive(false);
    if (text) text->SetText(name);
    newEvent = eventKey;
    eventParms = std::move(parms);
}

void ClipsViewButton::OnSelected() {
    isSelected = true;
    if (background) background->color = ButtonDefines::selectAColor;
}

void ClipsViewButton::OnUnSelected() {
    isSelected = false;
    if (background) background->color = ButtonDefines::unSelectAColor;
}

void ClipsViewButton::SetIsActive(bool active) {
    if (circel) circel->SetActive(active);
}

void ClipsViewButton::OnClick(const PointerEvent&) { PostRowEvent(newEvent, eventParms); }

// ---- ClothChangingViewButton

Ref<ClothChangingViewButton> ClothChangingViewButton::Create(Ref<Transform> parent, const std::string& name,
                                                             const std::string& eventKey, std::any eventParms) {
    const Ref<ClothChangingViewButton> row =
        InstantiateRow<ClothChangingViewButton>("Prefab/UIPrefabs/ClothChangingViewButton", parent);
    row->Init(name, eventKey, std::move(eventParms));
    return row;
}

// Ties the marker to the selection. A separate SetIsActive call still changes the marker, but only
// until the next select or unselect.
void ClothChangingViewButton::OnSelected() {
    ClipsViewButton::OnSelected();
    SetIsActive(true);
}

void ClothChangingViewButton::OnUnSelected() {
    ClipsViewButton::OnUnSelected();
    SetIsActive(false);
}

void ClothChangingViewButton::SetImage(Shared<Texture> tex) {
    if (!image) return;
    image->texture = std::move(tex);
    // The template leaves the picture inactive, so the first image has to switch it on.
    image->GetObject().SetActive(true);
}

// A plain method, not the component's OnDestroy hook: the list has to call it for the row to drop
// its reference to the texture.
void ClothChangingViewButton::OnDestory() {
    if (image) image->texture = nullptr;
}

// ---- OverViewButton

OverViewButton::OverViewButton() : buttonColor(ButtonDefines::purpleColor) {}

Ref<OverViewButton> OverViewButton::Create(Ref<Transform> parent, const pb::ArchiveNode& node, int groupState) {
    const Ref<OverViewButton> row = InstantiateRow<OverViewButton>("Prefab/UIPrefabs/OverViewButton", parent);
    row->Init(node, groupState);
    return row;
}

void OverViewButton::Init(const pb::ArchiveNode& node, int state) {
    // The row keeps its own copy of the node, from which Object() answers later.
    parentNode = node;
    groupState = state;
    isGroup = state > 0;
    if (circel) circel->SetActive(state == 1);
    if (text) text->SetText(KuvoStringUtils::GetArchiveNodeName(node));
}

void OverViewButton::OnSelected() {
    isSelected = true;
    if (background) background->color = isSpecial ? buttonColor : ButtonDefines::selectAColor;
}

void OverViewButton::OnUnSelected() {
    isSelected = false;
    // A special row keeps its own colour in both states, scaled by 0.8 while it is unselected.
    if (background) background->color = isSpecial ? buttonColor * 0.8f : ButtonDefines::unSelectAColor;
}

// Shows activity by the colour of the name, since circel is taken by the group marker here.
void OverViewButton::SetIsActive(bool active) {
    if (text) text->color = active ? ButtonDefines::enableTextColor : ButtonDefines::disableTextColor;
}

// Records the state and recolours the marker; showing the child rows is left to the caller, as
// hiding them is in OnStore.
void OverViewButton::OnExtend() {
    isExtended = true;
    if (circelBackground) circelBackground->color = ButtonDefines::enableTextColor;
}

void OverViewButton::OnStore() {
    isExtended = false;
    if (circelBackground) circelBackground->color = ButtonDefines::storageColor;
}

void OverViewButton::SetColor(Color color) {
    buttonColor = color;
    // None of the row's methods clears this again, so the row stays special once it has been given
    // a colour.
    isSpecial = true;
}

void OverViewButton::OnClick(const PointerEvent&) {
    // Init sets no event, so a row posts its node's scene index unless the list has filled in
    // newEvent.
    if (newEvent.empty()) {
        EventManager::Post(UIEvent::ON_OVER_VIEW_CHILD_CLICK, Object());
    } else {
        PostRowEvent(newEvent, eventParms);
    }
}

}  // namespace KuvoLab
