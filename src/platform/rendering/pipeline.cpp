#include "platform/rendering/pipeline.h"

#include "platform/base/type_name.h"

namespace platform {

RenderQuality RenderQuality::Preset(int level) {
    constexpr RenderQuality kPresets[] = {{1, 512}, {4, 1024}, {4, 2048}};
    return kPresets[Clamp(level, 0, 2)];
}

Pipeline& Pipeline::Get() { return EngineLocal<Pipeline>(); }

Pipeline::Pipeline() { AddStandardFeatures(*this); }
Pipeline::~Pipeline() = default;

RenderFeature* Pipeline::FindFeature(std::string_view partOfTypeName) const {
    for (const auto& feature : features_) {
        const RenderFeature& candidate = *feature;
        if (TypeName(typeid(candidate)).find(partOfTypeName) != std::string::npos) return feature.get();
    }
    return nullptr;
}

void Pipeline::Render(Camera& camera) { throw Error("The camera \"{}\" has no device to draw with", camera.GetName()); }

}  // namespace platform
