/*
 * Turns clicks on a layer row into changes of the row's own copy of the layer, and reports them as
 * events. OnClick finds the part that was hit; the active and lock switches then flip their flag
 * in curData, repaint and post at once. A colour takes longer: while a board is open the row
 * listens to its messages and updates curData and the swatch, and colorEvent follows only when the
 * edit ends. RefreshData works the other way, from a layer to the row, and leaves the selection as
 * it is.
 */
#include "ui/widgets/list_rows/animation_layer_button.h"

#include "core/bus/protocal_tools.h"
#include "core/events/event_manager.h"
#include "platform/assets/resources.h"
#include "platform/canvas/canvas.h"
#include "platform/canvas/graphic.h"
#include "platform/canvas/text.h"
#include "platform/canvas/text_input.h"
#include "ui/editor_keys.h"
#include "ui/widgets/colour/hsv_color_board.h"
#include "ui/widgets/style/button_defines.h"

namespace KuvoLab {

namespace {

/// Whether the pointer is on that part or on something inside it.
template <class Part>
bool Hits(const Ref<SceneObject>& hit, const Ref<Part>& part) {
    // A part that the row lacks counts as not hit, so OnClick can test its parts without null
    // checks of its own.
    if (!hit || !part) return false;
    // An input placed under nameTex, for example, is reached first, and the climb from it then
    // meets nameTex.
    for (Ref<Transform> at = hit->GetTransform(); at; at = at->Parent()) {
        if (at == Ref<Transform>(part->GetTransform())) return true;
    }
    return false;
}

/// Where colour boards open: beside the editor's menu bar, or else at the top of the row's canvas.
Ref<Transform> BoardParent(const Component& row) {
    for (const Ref<Canvas>& canvas : Canvas::All()) {
        // The bar's parent is returned, not the bar, so the board becomes a sibling of the bar.
        // The first canvas that holds the bar decides.
        if (const Ref<Transform> bar = canvas->GetTransform().Find("NewKuvoLabView")) return bar->Parent();
    }
    if (const Ref<Canvas> canvas = Canvas::Of(row)) return canvas->GetTransform();
    // With neither a bar nor a canvas, HSVColorBoard::Create receives a null parent.
    return nullptr;
}

}  // namespace

AnimationLayerButton::AnimationLayerButton()
    : selectedColor(ButtonDefines::selectAColor), unselectedColor(ButtonDefines::unSelectAColor) {}

Ref<AnimationLayerButton> AnimationLayerButton::Create(Ref<Transform> parent, const pb::AnimationLayerData& data) {
    const Ref<SceneObject> copy = Resources::Instantiate("Prefab/UIPrefabs/AnimationLayerButton", std::move(parent));
    const Ref<AnimationLayerButton> row = copy->GetComponent<AnimationLayerButton>();
    if (!row) throw Error("The template of a layer row has no AnimationLayerButton");
    row->Init(data);
    return row;
}

// Adds the listener for finished name edits, so it belongs to the creation of a row; later changes
// of the layer go through RefreshData alone.
void AnimationLayerButton::Init(const pb::AnimationLayerData& data) {
    GetObject().name = data.name();
    if (textField) textField->editEnded.Add(this, &AnimationLayerButton::OnNameChange);
    RefreshData(data);
}

void AnimationLayerButton::RefreshData(const pb::AnimationLayerData& data) {
    curData = data;
    if (textField) textField->SetTextSilently(data.name());
    ShowActive();
    ShowLock();
    if (colorTex) colorTex->color = ProtocalTools::Color256ToColor(data.color());
}

// The switches share the selection's pair of colours: selectedColor stands for on, unselectedColor
// for off.
void AnimationLayerButton::ShowActive() {
    const bool on = curData.isactive();
    if (activeText) activeText->SetText(on ? "激活" : "取消激活");
    if (activeTex) activeTex->color = on ? selectedColor : unselectedColor;
}

void AnimationLayerButton::ShowLock() {
    const bool on = curData.islock();
    if (lockText) lockText->SetText(on ? "锁定" : "解锁");
    if (lockTex) lockTex->color = on ? selectedColor : unselectedColor;
}

void AnimationLayerButton::Select() {
    if (nameTex) nameTex->color = selectedColor;
    if (textField) {
        textField->SetEnabled(true);
        textField->SetInteractable(true);
    }
    isSelected = true;
}

void AnimationLayerButton::UnSelect() {
    if (nameTex) nameTex->color = unselectedColor;
    // Switched off, the input leaves taps on the name to the row.
    if (textField) {
        textField->SetInteractable(false);
        textField->SetEnabled(false);
    }
    isSelected = false;
}

// The first part that matches takes the click, and a click elsewhere on the row does nothing.
void AnimationLayerButton::OnClick(const PointerEvent& event) {
    const Ref<SceneObject> hit = event.hit;
    if (Hits(hit, nameTex)) {
        OnNameBtnClick();
    } else if (Hits(hit, lockTex) || Hits(hit, lockText)) {
        OnLockBtnClick();
    } else if (Hits(hit, colorTex)) {
        OnColorBtnClick();
    } else if (Hits(hit, activeTex) || Hits(hit, activeText)) {
        OnActiveBtnClick();
    }
}

void AnimationLayerButton::OnNameBtnClick() {
    if (isSelected) {
        UnSelect();
    } else {
        Select();
    }
    // Posted for unselecting too. The layer does not tell the two apart, but isSelected already
    // holds the new state when listeners run.
    EventManager::Post(AnimationLayerEvents::selectEvent, curData);
}

void AnimationLayerButton::OnNameChange(const std::string& text) {
    curData.set_name(text);
    EventManager::Post(AnimationLayerEvents::nameEvent, curData);
}

void AnimationLayerButton::OnActiveBtnClick() {
    // Only the row's copy is flipped. The event carries the new state, and a listener has to bring
    // it into the list's own data.
    curData.set_isactive(!curData.isactive());
    ShowActive();
    EventManager::Post(AnimationLayerEvents::activeEvent, curData);
}

void AnimationLayerButton::OnLockBtnClick() {
    curData.set_islock(!curData.islock());
    ShowLock();
    EventManager::Post(AnimationLayerEvents::lockEvent, curData);
}

void AnimationLayerButton::OnColorBtnClick() {
    // Read before EndColorEdit, which posts colorEvent if an earlier edit is still running:
    // whatever listeners do then, the new board opens with the colour that the row had at the
    // click.
    const Color start = ProtocalTools::Color256ToColor(curData.color());
    EndColorEdit();
    EventManager::AddEventListener(UIEvent::COLOR_BOARD_OPEARATION, this, &AnimationLayerButton::OnStartColorEdit);
    board_ = HSVColorBoard::Create(BoardParent(*this), start, true);
    board_->closed.Add(this, &AnimationLayerButton::EndColorEdit);
    editingColor_ = true;
}

void AnimationLayerButton::OnStartColorEdit(bool, const std::any& message) {
    // A message is a list with a string tag in front. An empty list or a first element of another
    // type is ignored, whereas a message of another type makes this cast throw.
    const auto& elements = std::any_cast<const ColorBoardMessage&>(message);
    const std::string* tag = elements.empty() ? nullptr : std::any_cast<std::string>(&elements.front());
    if (!tag) return;
    if (*tag == "关闭") {
        EndColorEdit();
    } else if (*tag == "取色" || *tag == "color1") {
        // Both colour tags carry a Color as their second element; without one, at() or the cast
        // throws.
        const Color color = std::any_cast<Color>(elements.at(1));
        *curData.mutable_color() = ProtocalTools::Color32ToColor256(color);
        if (colorTex) colorTex->color = color;
    }
}

// However the board closes, the row stops listening, so that a later board's colours never reach this layer.
void AnimationLayerButton::EndColorEdit() {
    // An edit can end by the "关闭" message, by the board's closed signal or by opening another
    // board. The flag is cleared before anything else, so a second call for the same edit returns
    // here and colorEvent is posted once.
    if (!editingColor_) return;
    editingColor_ = false;
    if (board_) board_->closed.Remove(this, &AnimationLayerButton::EndColorEdit);
    board_ = nullptr;
    EventManager::RemoveEventListener(UIEvent::COLOR_BOARD_OPEARATION, this, &AnimationLayerButton::OnStartColorEdit);
    EventManager::Post(AnimationLayerEvents::colorEvent, curData);
}

// Detaches the row from the event and from an open board, so that neither calls a destroyed row.
// Unlike EndColorEdit it posts nothing.
void AnimationLayerButton::OnDestroy() {
    EventManager::RemoveEventListener(UIEvent::COLOR_BOARD_OPEARATION, this, &AnimationLayerButton::OnStartColorEdit);
    if (board_) board_->closed.Remove(this, &AnimationLayerButton::EndColorEdit);
}

}  // namespace KuvoLab
