#pragma once

#include <any>
#include <span>
#include <string>
#include <vector>

#include "ui/widgets/buttons/base_button_combine.h"

namespace platform {
class RectTransform;
class Text;
class TextInput;
}  // namespace platform

namespace KuvoLab {

class CommonButton;

/// The shortened form of a bound object's name: whole up to 9 UTF-16 units, else "..." and its last 8 units.
std::string ShortenBoundName(const std::string& text);

/// A composite without buttons: every refresh does nothing.
class ButtonlessCombine : public BaseButtonCombine {
public:
    void Clear() override {}
    void RefeshButton(const std::string&, const ButtonParams&) override {}
    void RefeshButtonByIndex(int, const ButtonParams&) override {}
    void RefeshButtonByType(ButtonType, const ButtonParams&) override {}
    void RefeshButtonByID(const std::string&, const ButtonParams&) override {}
    void Show() { GetObject().SetActive(true); }
    void Hide() { GetObject().SetActive(false); }
};

/// A bind and an unbind button beside the name of the bound object, which follows `UIEvent::SCENE_OBJECT_BINDED`
/// until `Clear` or the widget's end.
class BindingButton : public BaseButtonCombine {
public:
    float width = 358.7f;
    Ref<CommonButton> bindButton, unbindButton;
    Ref<Text> textArea;

    static Ref<BindingButton> Create(int curRow, const ButtonParams& bindParam, const ButtonParams& unbindParam,
                                     const std::string& des);
    void Init(int row, const ButtonParams& bindParam, const ButtonParams& unbindParam, const std::string& des);
    void SetText(const std::string& text);
    void Binded(const std::string& objName) { SetText(objName); }

    float GetWidth() override { return width; }
    void Clear() override;
    void RefeshButton(const std::string& btnName, const ButtonParams& parms) override;
    void RefeshButtonByIndex(int index, const ButtonParams& parms) override;
    void RefeshButtonByType(ButtonType type, const ButtonParams& parms) override;
    void RefeshButtonByID(const std::string& id, const ButtonParams& parms) override;

private:
    void OnDestroy() override;
};

/// A one-line input that posts `eventKey` with its text and `eventParms` whenever an edit ends.
class InputArea : public ButtonlessCombine {
public:
    Ref<TextInput> inputField;
    std::string eventKey;
    std::any eventParms;

    static Ref<InputArea> Create(const std::string& beginText, const std::string& eventKey, std::any eventParms);
    void Init(const std::string& beginText, const std::string& key, std::any parms);
    float GetWidth() override { return 266.3f; }

private:
    void OnEditEnded(const std::string& text);
};

/// A titled text area with a button; every change of its text posts each of `events` with the text and its parameter.
class TextArea : public BaseButtonCombine {
public:
    Ref<CommonButton> button;
    Ref<Text> titleArea;
    Ref<TextInput> textArea;
    std::vector<std::string> events;
    std::vector<std::any> parameters;

    static Ref<TextArea> Create(const std::string& title, const std::string& beginText, const ButtonParams& parms,
                                bool enable, std::span<const std::string> events = {},
                                std::span<const std::any> parameters = {});
    void Init(const std::string& title, const std::string& beginText, const ButtonParams& parms, bool enable,
              std::span<const std::string> events, std::span<const std::any> parameters);
    /// Posts only when both lists are given with one length above 0.
    void PostEvent(const std::string& text);

    float GetWidth() override { return 820.65f; }
    void Clear() override;
    void RefeshButton(const std::string& btnName, const ButtonParams& parms) override;
    void RefeshButtonByIndex(int index, const ButtonParams& parms) override;
    void RefeshButtonByType(ButtonType type, const ButtonParams& parms) override;
    void RefeshButtonByID(const std::string& id, const ButtonParams& parms) override;
    void Show() { GetObject().SetActive(true); }
    void Hide() { GetObject().SetActive(false); }
};

/// A plain label.
class TextField : public ButtonlessCombine {
public:
    Ref<Text> title;

    static Ref<TextField> Create(const std::string& text);
    void SetText(const std::string& text);
    float GetWidth() override { return 173.91f; }
};

/// The floating label of a 3D note, placed by its users through `rectTransform`.
class Note3DUI : public ButtonlessCombine {
public:
    Ref<Text> text;
    Ref<RectTransform> rectTransform;

    static Ref<Note3DUI> Create(Ref<Transform> parent, float x, float y, const std::string& text);
    void SetText(const std::string& label);
    float GetWidth() override { return 347.82f; }

private:
    void OnCreate() override;
};

}  // namespace KuvoLab
