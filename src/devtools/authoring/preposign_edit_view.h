#pragma once

#include <map>
#include <string>
#include <vector>

#include "devtools/authoring/option_row.h"
#include "ui/framework/base_view.h"

namespace platform {
class Button;
class TextInput;
class Toggle;
}  // namespace platform

namespace Kuvo3 {
enum class ObjType;
}

namespace KuvoLab {

class DynamicLayout;

/// Where content authors build storyboard templates frame by frame. It sends the staging template service its
/// operations and reads the current template and frame from it at every tap; the service writes the file.
class PreposignEditView final : public BaseView {
public:
    // From the template.
    Ref<TextInput> preIdInput, preNameInput;  ///< The template's id without "prepose_", and its name.
    Ref<Button> addPreBtn, changePreIDBtn, changePreNameBtn;
    Ref<TextInput> frameNameInput;
    Ref<Button> addFrameBtn, changeFrameNameBtn, saveFrameBtn, clearFrameBtn, deleteBtn;
    Ref<OptionRow> fTypeDrop;  ///< The frame type for the next overwrite.
    Ref<Toggle> frameListTog, newPreTog;
    Ref<DynamicLayout> viewLayout;  ///< One item per frame.
    Ref<Toggle> indexTog;
    Ref<TextInput> indexInput;
    Ref<Button> changeIndexBtn;
    Ref<TextInput> infMask;  ///< The page ratio, "Auto" or "w:h".
    Ref<Button> btnAuto, btn169, btn916, btn43, btn34, btn11;
    Ref<Button> saveCfBtn, loadCfBtn, clearLimitBtn, saveCstBtn;

    int curSelectFt = 0;                 ///< The frame type picked in `fTypeDrop`.
    std::vector<std::string> framNames;  ///< The frame names shown.
    int maskW = 0, maskH = 0;            ///< The page ratio last sent.
    /// The labels of the frame types, which are also the options of `fTypeDrop` in this order.
    const std::map<int, std::string> ftsDic{{0, "静态分镜"}, {1, "注解分镜"}, {2, "动画分镜"}, {3, "互动分镜"}};

    void Init() override;
    void BindEvent() override;

    void OnAddPre();
    void OnChangePreId();
    void OnChangePreName();
    void OnAddFrame();
    void OnChangeFrameName();
    void OnSaveFrame();
    void OnClearFrame();
    void OnDeleteFrame();
    void OnPlayFrame(const std::string& fName);
    void OnFrameTypeChange(int type);
    /// Writes `code` into `infMask` and sends it as the page ratio.
    void ChangePagesize(const std::string& code);
    /// Sends the ratio in `infMask`: "Auto" for none, else a width and a height joined by ":".
    void DoChangePagesize(const std::string& code);
    void OnNewPreTog(bool isOn);
    /// Refreshes the frame list, while it shows.
    void RefreshFrameList();
    /// Shows the selected object's origin index, or "0" without one.
    void ShowOriginIndex();
    /// Gives the selected object the typed origin index, unless another object has it already.
    void OnChangeIndex();

private:
    void OnSelectType(ObjType type);
};

}  // namespace KuvoLab
