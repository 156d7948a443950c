#pragma once

#include <any>

#include "core/prelude.h"

namespace platform {
class Picture;
}

namespace KuvoLab {
class HSVColorBoard;
}

namespace Kuvo3::Test {

/// An HSV colour board beside its image, whose picked colour the image takes.
class UITest final : public Component {
public:
    Ref<KuvoLab::HSVColorBoard> board;
    Ref<platform::Picture> image;

    void OnColorBoardOpeartion(bool isOn, const std::any& message);

private:
    void OnCreate() override;
    void OnDestroy() override;
    bool listening_ = false;
};

}  // namespace Kuvo3::Test
