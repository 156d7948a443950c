#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "animation/curves/animation_node.h"
#include "ui/framework/base_view.h"

namespace platform {
class Button;
class Text;
class TextInput;
class Toggle;
}  // namespace platform

namespace KuvoLab {

/// One row of the transform box: a local value of the animation target, typed to set it, held to keep it.
class BoxDataPanel final : public BaseSimpleView {
public:
    Ref<TextInput> filed;
    Ref<Toggle> toggle;  ///< While on, the row keeps its axis at the value it had.
    Ref<Button> BtnKey;
    Ref<Text> labelName;
    /// 0 to 2 local position x, y, z; 3 to 5 local angles; 6 to 8 local scale. -1 before the panel sets it.
    int property = -1;
    std::string propertyName;
    std::optional<AnimationNode> node;  ///< A copy of the target's animation node, when it has one.
    Vec3 oldpos, oldeuler, oldscale;    ///< The target's local values at the end of the last refresh.

    void Init() override;
    /// Wires the field and the key button; once, and only when the template has given them.
    void BindEvent() override;
    void InitData(const std::optional<AnimationNode>& animationNode, const std::string& key);
    void ClearData();
    /// Tells the timeline of the row, when the target has an animation node.
    void OnClickKey();
    /// Applies the field's number to the target; text that is no number changes nothing.
    void SetPropertyValue();
    /// The refresh of every frame: shows the value, and puts a held axis back where it was.
    void UpdateProperty(Ref<Transform> target);

    void Describe(Fields& fields) override;

private:
    bool wired_ = false;
};

/// The nine local transform values of the animation target, one row each, refreshed every frame. The rows write the
/// target's transform directly.
class BoxPanel final : public BaseSimpleView {
public:
    static constexpr std::array<std::string_view, 9> kLabels{"位移x", "位移y", "位移z", "角度x", "角度y",
                                                             "角度z", "缩放x", "缩放y", "缩放z"};
    static constexpr std::array<std::string_view, 9> kKeys{
        "localPosition.x",    "localPosition.y", "localPosition.z", "localEulerAngles.x", "localEulerAngles.y",
        "localEulerAngles.z", "localScale.x",    "localScale.y",    "localScale.z"};

    Ref<Text> selectName;
    Ref<Transform> content;  ///< Its first child is the row that the others copy.
    std::vector<Ref<BoxDataPanel>> dataPanels;
    std::optional<AnimationNode> tempNode;

    /// Builds the nine rows; later calls do nothing.
    void Init() override;
    /// Without a target every row is cleared; with one its name shows. Then the rows take the node.
    void SetSelectTarget(Ref<Transform> target, const AnimationNode* animationNode);
    void UpdateData();

protected:
    void OnStart() override;
    void Update() override;
};

/// The panel's template, under the path of its view type.
void RegisterTransformBoxTemplates();

}  // namespace KuvoLab
