#pragma once

#include <string>

#include "platform/canvas/graphic.h"

namespace platform {

/// UTF-8 text in the interface's typeface, or another installed family, drawn for the pixels that it lands on. What
/// does not fit its rectangle sticks out of it, unless it is `shortened`.
class Text : public Graphic {
public:
    struct SizeRange {
        int smallest = 10, largest = 40;
        void Describe(Fields& fields);
    };

    int fontSize = 14;
    /// Instead of `fontSize`, takes the largest size of the range at which the text fits, or else the smallest.
    std::optional<SizeRange> bestFit;
    /// (0, 0) is the bottom left of the rectangle and (1, 1) the top right.
    Vec2 alignment{0, 1};
    bool wrap = true;
    /// A word too long for a line goes on in the next, as a file's name must. When even then the smallest size that
    /// `bestFit` allows leaves the text too large, the beginning that fits ends in an ellipsis; `GetText` has it all.
    bool shortened = false;
    /// Empty for the interface's typeface. Another family, such as an icon font, is opened on first use.
    std::string fontFamily;

    const std::string& GetText() const { return text_; }
    /// Another text makes all three requests of `Graphic`.
    void SetText(std::string text);

    /// `fontSize`, or what `bestFit` comes to.
    int ShownFontSize() const;
    /// Whether the whole text fits its rectangle at the size shown: none of it sticks out or, `shortened`, is cut.
    bool ShowsWhole() const;

    /// In the rectangle's space: the box, without width, at which each character begins, and one more for the end.
    std::vector<Rect> CaretPlaces() const;

    std::optional<float> PreferredSize(int axis) const override;
    Shared<Texture> MainTexture() const override;
    bool IsLettering() const override { return true; }
    void Describe(Fields& fields) override;

protected:
    void BuildMesh(GraphicMesh& mesh) override;
    void AddShape(Hasher& shape) const override;

private:
    std::string text_;
};

}  // namespace platform
