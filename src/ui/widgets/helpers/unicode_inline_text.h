#pragma once

#include <string>
#include <string_view>

#include "platform/canvas/text.h"

namespace KuvoLab {

/// The text with every escape of a backslash, "u" and four hexadecimal digits replaced by that UTF-16 code unit; two
/// escapes of a surrogate pair make one character. Anything else, a shorter run included, stays as it is.
std::string DecodeUnicodeEscapes(std::string_view text);

/// A text element whose text may hold escapes such as "\u4e2d": it draws the characters that they stand for, while
/// its text keeps the escapes.
class UnicodeInlineText : public platform::Text {
public:
    void InvalidateLayout() override;
    void InvalidateMesh() override;
    void InvalidateMaterial() override;

    /// Measured on the characters that are drawn, so that a layout sizes the element for them.
    std::optional<float> PreferredSize(int axis) const override;

protected:
    void BuildMesh(platform::GraphicMesh& mesh) override;

private:
    /// Runs `work` with the decoded text in place, and puts the stored text back however it ends.
    template <class Work>
    auto WithDecodedText(Work work);

    /// True only while the mesh is built on the decoded text; the requests that swapping the text makes are dropped.
    bool _disableDirty = false;
};

}  // namespace KuvoLab
