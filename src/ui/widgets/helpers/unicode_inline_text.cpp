#include "ui/widgets/helpers/unicode_inline_text.h"

#include <boost/regex.hpp>

#include "platform/base/scoped.h"
#include "platform/text/utf8.h"

namespace KuvoLab {

namespace {

const boost::regex& EscapePattern() {
    // Exactly four digits: "\u4e2db" is 中 followed by "b".
    static const boost::regex pattern(R"(\\u(?<Value>[0-9a-fA-F]{4}))");
    return pattern;
}

bool IsHighSurrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(char32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

}  // namespace

std::string DecodeUnicodeEscapes(std::string_view text) {
    std::string decoded;
    decoded.reserve(text.size());
    std::u32string units;  // The code units of a run of adjacent escapes.
    const auto flush = [&] {
        std::u32string characters;
        for (size_t i = 0; i < units.size(); ++i) {
            if (IsHighSurrogate(units[i]) && i + 1 < units.size() && IsLowSurrogate(units[i + 1])) {
                characters += 0x10000 + ((units[i] - 0xD800) << 10) + (units[i + 1] - 0xDC00);
                ++i;
            } else {
                characters += units[i];  // A lone surrogate shows as the replacement character.
            }
        }
        decoded += platform::FromCodePoints(characters);
        units.clear();
    };
    auto from = text.begin();
    for (boost::regex_iterator<std::string_view::const_iterator> match(text.begin(), text.end(), EscapePattern()), end;
         match != end; ++match) {
        const auto& found = *match;
        if (found[0].first != from) {
            flush();
            decoded.append(from, found[0].first);
        }
        units += static_cast<char32_t>(std::stoul(found["Value"].str(), nullptr, 16));
        from = found[0].second;
    }
    flush();
    decoded.append(from, text.end());
    return decoded;
}

void UnicodeInlineText::InvalidateLayout() {
    if (!_disableDirty) Text::InvalidateLayout();
}

void UnicodeInlineText::InvalidateMesh() {
    if (!_disableDirty) Text::InvalidateMesh();
}

void UnicodeInlineText::InvalidateMaterial() {
    if (!_disableDirty) Text::InvalidateMaterial();
}

template <class Work>
auto UnicodeInlineText::WithDecodedText(Work work) {
    const std::string stored = GetText();
    _disableDirty = true;
    // The flag and the text come back even when the work throws, or every later change would be lost.
    const platform::ScopeExit restore([&] {
        SetText(stored);
        _disableDirty = false;
    });
    SetText(DecodeUnicodeEscapes(stored));
    return work();
}

void UnicodeInlineText::BuildMesh(platform::GraphicMesh& mesh) {
    WithDecodedText([&] { Text::BuildMesh(mesh); });
}

std::optional<float> UnicodeInlineText::PreferredSize(int axis) const {
    // The swap is undone before this returns, so the element is as it was.
    auto& self = const_cast<UnicodeInlineText&>(*this);
    return self.WithDecodedText([&] { return self.Text::PreferredSize(axis); });
}

}  // namespace KuvoLab
