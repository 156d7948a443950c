/*
 * Keeps nine rows of numbers and the local transform of `AnimModel`'s `animTarget` in step, in
 * both directions. `BoxPanel::Init` makes the rows and gives each its `property`; every `Update`
 * then sends the target through `UpdateProperty`, which shows the value or restores a held one,
 * while a finished edit goes back through `SetPropertyValue`. Both directions split `property`
 * alike: divided by 3 it gives position, angles or scale, and the remainder gives the axis.
 * `SetSelectTarget` separately hands the rows a copy of the animation node, which the key button
 * depends on.
 */
#include "ui/panels/transform_box/box_panel.h"

#include <array>
#include <charconv>

#include "common/models/anim_model.h"
#include "common/utils/euler_angles.h"
#include "core/events/event_manager.h"
#include "core/world/world.h"
#include "platform/base/text.h"
#include "platform/canvas/button.h"
#include "platform/canvas/rect_transform.h"
#include "platform/canvas/text.h"
#include "platform/canvas/text_input.h"
#include "platform/scene/fields.h"
#include "ui/editor_keys.h"
#include "viewport/gizmo/ext_transform.h"
#include "viewport/selection/obj_select_com.h"

namespace KuvoLab {

namespace {

constexpr float kRowStep = 64;  // From one row to the next.

/// The shortest text that reads back as `value`, without an exponent: 1e-07 shows as 0.0000001.
std::string PlainDecimal(float value) {
    // Room for any finite float in this form: the largest has 39 digits before the point, and the
    // smallest ones need about 45 after it.
    std::array<char, 64> text{};
    const auto [end, error] = std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
    if (error != std::errc{}) throw Error("Cannot write {} as a decimal", value);
    // `to_chars` writes no terminating zero, so the string is bounded by `end`.
    return std::string(text.data(), end);
}

void EndSelectionOperation() {
    if (const Ref<ObjSelectCom> selection = World::Com<ObjSelectCom>()) selection->SetEndOptObj();
}

}  // namespace

// ---- A row

void BoxDataPanel::Init() { isInit = true; }

void BoxDataPanel::BindEvent() {
    // The template and `BoxPanel::Init` both call this on the first row; `wired_` keeps its
    // listeners from being added twice. While the field or the button is missing nothing is
    // marked, so a later call can still wire them.
    if (wired_ || !filed || !BtnKey) return;
    filed->editEnded.Add([row = Ref<BoxDataPanel>(this)](const std::string&) {
        if (row) row->SetPropertyValue();
    });
    BtnKey->clicked.Add(this, &BoxDataPanel::OnClickKey);
    wired_ = true;
}

void BoxDataPanel::Describe(Fields& fields) {
    BaseSimpleView::Describe(fields);
    fields("filed", filed);
    fields("toggle", toggle);
    fields("BtnKey", BtnKey);
    fields("labelName", labelName);
    fields("property", property);
    fields("propertyName", propertyName);
}

// Without a node the row keeps its old `propertyName`, but `OnClickKey` tests `node` first and
// posts nothing.
void BoxDataPanel::InitData(const std::optional<AnimationNode>& animationNode, const std::string& key) {
    node = animationNode ? std::optional(animationNode->Clone()) : std::nullopt;
    if (node) propertyName = key;
}

void BoxDataPanel::ClearData() {
    if (filed) filed->SetTextSilently("");
    // With the hold off, the next refresh shows the target's own value instead of putting back the
    // one remembered in the old values.
    if (toggle) toggle->SetOn(false);
}

void BoxDataPanel::OnClickKey() {
    if (node) EventManager::Post(AnimateEvent::ADD_CURVE, Ref<BoxDataPanel>(this));
}

void BoxDataPanel::SetPropertyValue() {
    const Ref<Transform> target = AnimModel::Instance().animTarget;
    // A row that has not been numbered yet has `property` -1 and stops here, before the remainder
    // could give a negative axis.
    if (!target || !filed || property < 0 || property > 8) return;
    EndSelectionOperation();
    const std::optional<float> typed = TryParse<float>(filed->GetText());
    if (!typed) return;
    // Row 4, for example, has axis 4 % 3 = 1 and falls into the second branch, so it sets the
    // local angle y.
    const int axis = property % 3;
    if (property < 3) {
        Vec3 position = target->LocalPosition();
        position[axis] = *typed;
        target->SetLocalPosition(position);
    } else if (property < 6) {
        // The other two angles stay as the user typed them, not as the rotation reads back.
        Vec3 angles = ExtTransform::GetInspectorRotationValue(*target);
        angles[axis] = *typed;
        target->SetLocalEulerAngles(angles);
        // Kept as typed, so that the angle typed next builds on these and not on a reading of the rotation.
        KuvoUtils::SetInpectorEulers(*target, static_cast<Axis>(static_cast<int>(Axis::X) + axis), *typed);
    } else {
        Vec3 scale = target->LocalScale();
        scale[axis] = *typed;
        target->SetLocalScale(scale);
    }
}

void BoxDataPanel::UpdateProperty(Ref<Transform> target) {
    if (!filed) return;
    if (!target) return filed->SetTextSilently("");
    // While the user types, the refresh would overwrite the text. Returning here also suspends the
    // hold and leaves the old values as they were at the last full refresh.
    if (filed->IsEditing()) return;
    const bool held = toggle && toggle->IsOn();
    if (held) EndSelectionOperation();
    if (property >= 0 && property <= 8) {
        const int axis = property % 3;
        const int part = property / 3;
        const Vec3 now[] = {target->LocalPosition(), target->LocalEulerAngles(), target->LocalScale()};
        const Vec3 old[] = {oldpos, oldeuler, oldscale};
        // With `property` 5, part is 1 and axis is 2: if the row is held, `oldeuler` has z at 30
        // and the target now reads 45, then 30 is written back and shown. A row that is not held
        // shows 45.
        const float value = held ? old[part][axis] : now[part][axis];
        // Only a held axis that something has moved is written back.
        if (held && value != now[part][axis]) {
            // Starting from the current values leaves the other two axes as they are now; only the
            // held one goes back.
            Vec3 put = now[part];
            put[axis] = value;
            if (part == 0) target->SetLocalPosition(put);
            if (part == 1) target->SetLocalEulerAngles(put);
            if (part == 2) target->SetLocalScale(put);
        }
        filed->SetTextSilently(PlainDecimal(value));
    }
    // Read again after the write above, so that the next refresh compares with what the target
    // really holds, a restored value included.
    oldpos = target->LocalPosition();
    oldeuler = target->LocalEulerAngles();
    oldscale = target->LocalScale();
}

// ---- The panel

void BoxPanel::Init() {
    // Returning before `isInit` is set lets a later call build the rows once `content` has its
    // first row.
    if (isInit || !content || content->ChildCount() == 0) return;
    for (int i = 0; i < static_cast<int>(kLabels.size()); ++i) {
        // Children that are already there are used first. With a single row in `content`, child 0
        // becomes row 0 and rows 1 to 8 are clones of it, made after it was set up; hence each
        // gets its own name, number, label and place below.
        Ref<SceneObject> object = i < content->ChildCount() ? Ref(content->Child(i).GetObject())
                                                            : content->Child(0).GetObject().Clone(content);
        object->name = std::to_string(i);
        object->SetActive(true);
        const Ref<BoxDataPanel> row = object->GetComponent<BoxDataPanel>();
        if (!row) throw Error("The row {} of the transform box carries no BoxDataPanel", i);
        row->BindEvent();
        row->property = i;
        if (row->labelName) row->labelName->SetText(std::string(kLabels[i]));
        if (const Ref<RectTransform> rect = object->GetComponent<RectTransform>()) {
            // Rows go downwards from the top: row 3 stands at -192.
            rect->SetAnchoredPosition({0, -kRowStep * static_cast<float>(i)});
        }
        dataPanels.push_back(row);
    }
    isInit = true;
}

void BoxPanel::OnStart() {
    Init();
    BaseSimpleView::OnStart();
}

void BoxPanel::SetSelectTarget(Ref<Transform> target, const AnimationNode* animationNode) {
    if (!target) {
        for (const Ref<BoxDataPanel>& row : dataPanels) row->ClearData();
    } else if (selectName) {
        selectName->SetText(target->GetName());
    }
    // A copy is kept rather than the pointer, so the caller's node need not outlive this call.
    tempNode = animationNode ? std::optional(animationNode->Clone()) : std::nullopt;
    UpdateData();
}

void BoxPanel::UpdateData() {
    // `Init` adds the rows in the order of `property`, so the index here picks the key for the
    // same value that the row shows.
    for (size_t i = 0; i < dataPanels.size(); ++i) dataPanels[i]->InitData(tempNode, std::string(kKeys[i]));
}

void BoxPanel::Update() {
    const Ref<Transform> target = AnimModel::Instance().animTarget;
    // Without a target the rows are not refreshed; `SetSelectTarget` is what empties them.
    if (!target) return;
    for (const Ref<BoxDataPanel>& row : dataPanels) row->UpdateProperty(target);
}

}  // namespace KuvoLab
