#include "ui/widgets/helpers/template_parts.h"

#include "platform/assets/resources.h"
#include "platform/canvas/rect_transform.h"
#include "platform/canvas/text.h"
#include "platform/canvas/text_input.h"
#include "ui/widgets/buttons/common_button.h"
#include "ui/widgets/style/style.h"

namespace KuvoLab::TemplateParts {

void Apply(CommonButton& button, const ButtonParams& parms) {
    if (button.button) {
        button.Refesh(parms);
    } else {
        button.Init(parms);
    }
}

ButtonType KindOf(const CommonButton& button) { return button.button ? button.Type() : ButtonType::None; }

RectTransform& RectOf(SceneObject& object) { return *object.GetOrAddComponent<RectTransform>(); }

CommonButton& AddButton(SceneObject& parent, std::string name, Vec2 anchor, Vec2 position) {
    const Ref<SceneObject> copy = Resources::Instantiate("Prefab/UIPrefabs/ButtonView", parent.GetTransform());
    copy->name = std::move(name);
    RectTransform& rect = RectOf(*copy);
    rect.SetAnchors(anchor);
    rect.SetPivot({0.5f, 0.5f});
    rect.SetAnchoredPosition(position);
    const Ref<CommonButton> button = copy->GetComponent<CommonButton>();
    if (!button) throw Error("The button template has no CommonButton");
    return *button;
}

TextInput& AddInput(SceneObject& parent, std::string name, Vec2 anchor, Vec2 pivot, Vec2 position, Vec2 size) {
    SceneObject& field = Style::AddRect(parent, std::move(name), anchor, anchor, pivot, position, size);
    Style::AddCellBackground(field, ButtonDefines::click1Color);
    SceneObject& labelObject = Style::AddFill(field, "Text", 8);
    Text& label = Style::AddLabel(labelObject, "", Style::kTextSize, {0, 0.5f});
    label.wrap = false;
    const Ref<TextInput> input = field.AddComponent<TextInput>();
    input->label = label;
    return *input;
}

}  // namespace KuvoLab::TemplateParts
