#include "import/motion/morph_names.h"

#include <algorithm>

#include "actor/rig/morph/morph_component.h"
#include "core/prelude.h"
#include "messages/Common.pb.h"
#include "platform/io/encodings.h"

namespace Kuvo3::MorphNames {
namespace {

size_t FileBytes(std::string_view name) {
    return platform::EncodeText(name, platform::TextEncoding::CodePage932).size();
}

}  // namespace

bool IsCutFrom(std::string_view shape, std::string_view morph) {
    if (FileBytes(morph) + 1 < kFileBytes) return false;
    for (size_t start = 0;;) {
        const std::string_view whole = shape.substr(start);
        if (whole.starts_with(morph) && FileBytes(whole) > kFileBytes) return true;
        const size_t dot = shape.find('.', start);
        if (dot == std::string_view::npos) return false;
        start = dot + 1;
    }
}

void FitFaceCurves(pb::KuvoAnim& anim, const std::vector<std::string>& shapes) {
    // Keys made in the editor put the channel before the shape's name.
    constexpr std::string_view kChannelPrefix = "set_blendshape_value&";
    const auto nameOf = [&](const pb::KuvoCurve& curve) {
        const std::string_view keyPath = curve.keypath();
        return keyPath.starts_with(kChannelPrefix) ? keyPath.substr(kChannelPrefix.size()) : keyPath;
    };
    for (pb::KuvoTransform& node : *anim.mutable_node_data()) {
        if (node.relatepath() != "root") continue;
        std::vector<int> faces;
        for (int c = 0; c < node.curve_size(); ++c) {
            if (node.curve(c).channelname() == "set_blendshape_value") faces.push_back(c);
        }
        // As a figure that plays the motion itself: a shape that no face names whole takes the one face whose name is
        // the shape's cut short, and none where two are.
        std::vector<std::pair<int, std::string>> taken;  // A face and a shape that it drives by its cut name.
        for (const std::string& shape : shapes) {
            if (std::ranges::any_of(faces, [&](int c) { return nameOf(node.curve(c)) == shape; })) continue;
            int matches = 0, face = -1;
            for (const int c : faces) {
                if (IsCutFrom(shape, nameOf(node.curve(c))) && ++matches == 1) face = c;
            }
            if (matches == 1) taken.emplace_back(face, shape);
        }
        for (const auto& [c, shape] : taken) {
            const bool namesAShape = std::ranges::find(shapes, nameOf(node.curve(c))) != shapes.end();
            // The first shape takes the face itself, any further one a copy of it.
            pb::KuvoCurve& curve = namesAShape ? (*node.add_curve() = node.curve(c)) : *node.mutable_curve(c);
            const bool prefixed = curve.keypath().starts_with(kChannelPrefix);
            curve.set_keypath(std::string(prefixed ? kChannelPrefix : std::string_view{}) + shape);
        }
    }
}

void FitFaceCurves(pb::KuvoAnim& anim, const SceneObject& figure) {
    const Ref<MorphComponent> face = figure.GetComponentInChildren<MorphComponent>(Inactive::Include);
    if (!face) return;
    // A shape may be listed under more than one label.
    std::vector<std::string> shapes;
    for (std::string& shape : face->GetShapeLables()) {
        if (std::ranges::find(shapes, shape) == shapes.end()) shapes.push_back(std::move(shape));
    }
    FitFaceCurves(anim, shapes);
}

}  // namespace Kuvo3::MorphNames
