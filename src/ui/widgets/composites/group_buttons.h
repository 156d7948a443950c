#pragma once

#include <any>
#include <array>
#include <span>
#include <string>
#include <vector>

#include "platform/assets/resources.h"
#include "ui/widgets/buttons/base_button_combine.h"

namespace platform {
class RectTransform;
class Text;
class ToggleGroup;
}  // namespace platform

namespace KuvoLab {

class CommonButton;

/// What the widgets that hold a list of buttons share: refreshes by name, index, kind and refresh id, the selection
/// index, and showing and hiding.
class ButtonListCombine : public BaseButtonCombine {
public:
    std::vector<Ref<CommonButton>> buttons;  ///< In record order.
    Ref<ToggleGroup> group;                  ///< The toggle group on the widget's own object, if any.

    void Clear() override;
    void RefeshButton(const std::string& btnName, const ButtonParams& parms) override;
    void RefeshButtonByIndex(int index, const ButtonParams& parms) override;
    void RefeshButtonByType(ButtonType type, const ButtonParams& parms) override;
    void RefeshButtonByID(const std::string& id, const ButtonParams& parms) override;

    /// The first selected button, or -1.
    int GetCurSeletedButtonIndex() const;
    /// None outside the list.
    Ref<CommonButton> GetButton(int index) const;
    void Show();
    void Hide();

protected:
    void OnCreate() override;
    /// A record of a radio kind makes the widget's group keep one toggle on.
    void KeepOneOn(const ButtonParams& parms);
};

/// A titled group of buttons in a row: the title takes the first cell of the background, the buttons the others.
class GroupButton : public ButtonListCombine {
public:
    Ref<RectTransform> bgRect;
    Ref<Text> text;
    Ref<SceneObject> sampleButton;  ///< The hidden pattern of every button.

    /// `isHor`, `events` and `parameters` are taken and not used.
    static Ref<GroupButton> Create(const std::string& title, std::span<const ButtonParams> parms, bool isHor = true,
                                   std::span<const std::string> events = {}, std::span<const std::any> parameters = {});
    void Init(const std::string& title, std::span<const ButtonParams> parms);

    float GetWidth() override;

protected:
    /// A button made like the pattern, from a copy of the record, with no extra events.
    Ref<CommonButton> CopyOfSample(Ref<Transform> parent, const ButtonParams& parms);
};

/// The same group in a column, the title above the buttons.
class GroupButtonVert : public GroupButton {
public:
    static Ref<GroupButtonVert> Create(const std::string& title, std::span<const ButtonParams> parms,
                                       bool isHor = false, std::span<const std::string> events = {},
                                       std::span<const std::any> parameters = {});
    void Init(const std::string& title, std::span<const ButtonParams> parms);
};

/// A free run of buttons, in a row or a column, each with the row's extra events.
class ManyButton : public ButtonListCombine {
public:
    static Ref<ManyButton> Create(std::span<const ButtonParams> parms, int curRow,
                                  std::span<const std::string> events = {}, std::span<const std::any> parameters = {},
                                  bool isHor = true);
    void Init(std::span<const ButtonParams> parms, std::span<const std::string> events,
              std::span<const std::any> parameters, bool isHor);

    float GetWidth() override;
};

/// Exactly three buttons under a title.
class TripleButton : public BaseButtonCombine {
public:
    static constexpr std::string_view kCountError = "TripleButton只能接受三个ButtonParams参数";

    float width = 358.7f;
    Ref<CommonButton> button1, button2, button3;
    Ref<Text> titleText;

    static Ref<TripleButton> Create(const std::string& titleText, int curRow,
                                    std::span<const ButtonParams> buttonParams);
    void Init(const std::string& title, int row, std::span<const ButtonParams> buttonParams,
              std::span<const std::string> events = {}, std::span<const std::any> parameters = {});

    float GetWidth() override { return width; }
    void Clear() override {}
    void RefeshButton(const std::string& btnName, const ButtonParams& parms) override;
    void RefeshButtonByIndex(int index, const ButtonParams& parms) override;
    void RefeshButtonByType(ButtonType type, const ButtonParams& parms) override;
    void RefeshButtonByID(const std::string& id, const ButtonParams& parms) override;

private:
    std::array<Ref<CommonButton>, 3> Buttons() const { return {button1, button2, button3}; }
};

/// A composite of `T` from its template "Prefab/UIPrefabs/<class name>", without a parent unless one is given.
template <class T>
Ref<T> InstantiateCombine(std::string_view className, Ref<Transform> parent = nullptr) {
    const std::string path = "Prefab/UIPrefabs/" + std::string(className);
    const Ref<SceneObject> copy = Resources::Instantiate(path, std::move(parent));
    const Ref<T> combine = copy->GetComponent<T>();
    if (!combine) throw Error("The template \"{}\" has no {}", path, className);
    return combine;
}

}  // namespace KuvoLab
