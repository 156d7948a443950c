#pragma once

#include <string>

#include "core/prelude.h"
#include "ui/widgets/buttons/button_params.h"

namespace KuvoLab {

/// A composite widget that a row holds in place of buttons: a component on the widget template's root. The row lays
/// it out by `GetWidth` and `GetHeight` and passes refreshes on to it.
class BaseButtonCombine : public Component {
public:
    float curRow = 0;  ///< The row number.

    virtual float GetWidth() = 0;
    /// A member that keeps this makes its row 81.65 high, not a cell's 81.56.
    virtual float GetHeight() { return 81.65f; }
    virtual void SetRow(int row) { curRow = static_cast<float>(row); }
    /// Releases the widget's buttons.
    virtual void Clear() = 0;
    virtual void RefeshButton(const std::string& btnName, const ButtonParams& parms) = 0;
    virtual void RefeshButtonByIndex(int index, const ButtonParams& parms) = 0;
    virtual void RefeshButtonByType(ButtonType type, const ButtonParams& parms) = 0;
    virtual void RefeshButtonByID(const std::string& id, const ButtonParams& parms) = 0;
};

}  // namespace KuvoLab
