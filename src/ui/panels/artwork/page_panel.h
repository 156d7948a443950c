#pragma once

#include "ui/framework/base_view.h"

namespace KuvoLab {

/// A panel of the artwork pages that names the store a button stands for.
class PagePanel final : public BaseSimpleView {
public:
    void OnArchiveWorksBtnClick(bool isOn);
    void OnArchive3DBtnClick(bool isOn);
};

}  // namespace KuvoLab
