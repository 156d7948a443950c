/*
 * Measures a model that has just come into the scene and, when its size is far from a figure's,
 * proposes a scale. CheckArrivalSize joins the world bounds of the shown renderers, hands the
 * longest side to OfferFor, and on an offer logs a warning and posts an event; the model itself is
 * not changed here.
 */
#include "import/service/arrival_size.h"

#include <cmath>

#include "core/events/event_manager.h"
#include "core/events/model_size_events.h"
#include "platform/rendering/renderer.h"
#include "platform/scene/scene_object.h"

namespace Kuvo3 {
namespace {

constexpr float kSmallest = kFigureHeight / 50, kLargest = kFigureHeight * 25;

}  // namespace

std::optional<SizeOffer> OfferFor(float largestSide) {
    if (!std::isfinite(largestSide) || largestSide <= 0) return std::nullopt;
    // With a figure of 1.6 m the accepted range runs from 0.032 m to 40 m, both ends included.
    if (largestSide >= kSmallest && largestSide <= kLargest) return std::nullopt;
    // The power of ten nearest to the one that makes the side a figure's height, on a scale of ratios.
    const float exponent = std::round(std::log10(kFigureHeight / largestSide));
    // A side of 160 gives log10(1.6 / 160) = -2, so a scale of 0.01 and a model 1.6 m across.
    return SizeOffer{.largestSide = largestSide, .scale = std::pow(10.0f, exponent)};
}

void CheckArrivalSize(const platform::SceneObject& model, int index) {
    std::optional<Bounds> bounds;
    for (const Ref<platform::Renderer>& renderer : model.GetComponentsInChildren<platform::Renderer>()) {
        if (!renderer->IsEnabled() || !renderer->GetObject().IsActiveInHierarchy()) continue;
        const Bounds own = renderer->WorldBounds();
        // The first box is taken as it is, because growing an empty box at the origin would count
        // the model's distance from it.
        bounds ? bounds->Encapsulate(own) : void(bounds = own);
    }
    if (!bounds) return;
    const Vec3 size = bounds->Size();
    const std::optional<SizeOffer> offer = OfferFor(std::max({size.x, size.y, size.z}));
    if (!offer) return;
    LogWarning("{} came in {} m across, far {} than a figure; scaling it by {} would suit one", model.name,
               offer->largestSide, offer->scale < 1 ? "larger" : "smaller", offer->scale);
    EventManager::Post(ModelSizeEvent::OUT_OF_SCALE, index, model.name, offer->largestSide, offer->scale);
}

}  // namespace Kuvo3
