#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "ui/posing/control_panel_base_view.h"

namespace KuvoLab {

/// A view whose handles are picked one at a time, or several in turn while multi-select is on: the IK and the FK
/// views. A handle is named after its control without the view's prefix ("ik" or "fk"), and its mark is provisional
/// until the posing service answers with what it selected.
class ControlPanelPickView : public ControlPanelBaseView {
public:
    std::string curSelectedName;                 ///< The current handle; empty for none.
    std::vector<std::string> multiSelectedList;  ///< Picked while multi-select is on, in the order of the taps.
    bool isMultiSelect = false;

    void UpdateButton(bool isOn, float angle) override;

    /// Unmarks every handle and forgets the picks.
    virtual void UnSelectedAllBtn();
    /// Marks the handle and makes it the current one; nothing for an empty name.
    virtual void OnSelected(const std::string& name);
    /// Unmarks the handle, and the view then has no current one; nothing for an empty name.
    void OnUnSelected(const std::string& name);

protected:
    explicit ControlPanelPickView(std::string_view prefix) : prefix_(prefix) {}

    /// Whether the name is one of the posing service's controls of this view's kind.
    bool IsControl(const std::string& name) const;
    /// A tap on a handle: in multi-select it joins the picks or leaves them; otherwise it alone is marked, or none is.
    /// Either way the posing service is asked to select it, or to let it go.
    void TapHandle(const std::string& name, bool isOn);

private:
    std::string prefix_;
};

}  // namespace KuvoLab
