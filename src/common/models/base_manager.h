#pragma once

#include "core/prelude.h"

namespace KuvoLab {

/// A manager of the in-engine editor: a component on the editor's client object, which outlasts scene loads, that
/// reacts to the editor's events. Whoever adds it calls `BindEvent` and then `Init`, once, and then sets `isInit`; a
/// manager whose flag is set is neither bound nor initialised again. Main thread only.
class BaseManager : public Component {
public:
    virtual void Init() {}
    /// Adds the manager's event listeners.
    virtual void BindEvent() {}

    bool isInit = false;
};

}  // namespace KuvoLab
