#pragma once

#include <string>

#include "ui/framework/base_view.h"

namespace platform {
class Button;
class Text;
}  // namespace platform

namespace KuvoLab {

/// Says that a model came in far larger or smaller than a figure, how large it is, and offers to scale it to a
/// figure's world, or to leave it as it is. Scaling goes through the command queue, so that it can be undone, and
/// frames the model once it is scaled.
class ModelSizeView final : public BaseView {
public:
    Ref<Text> message;
    Ref<Button> scaleButton;  ///< "缩放到合适大小"
    Ref<Button> keepButton;   ///< "保持原样"

    void Init() override;
    /// Shows the offer for the model of entity `index`, named `name`, whose largest side is `side` metres and which
    /// `scale` would bring to a figure's world. A later offer takes the place of an earlier one.
    void Offer(int index, const std::string& name, float side, float scale);

private:
    void ScaleModel();

    int index_ = 0;
    float scale_ = 1;
};

/// A length as a person reads it, in millimetres, centimetres, metres or kilometres, to three figures.
std::string ReadableLength(float metres);

}  // namespace KuvoLab
