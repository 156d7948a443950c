/*
 * Turns the source's position into vowel weights in each late update and writes them to the
 * meshes' blend shapes.
 */
#include "platform/audio/lip_sync.h"

#include "platform/rendering/renderer.h"
#include "platform/scene/fields.h"

namespace platform {

void LipSync::LateUpdate() {
    // Holds the previous frame's state, so `spoke` without `speaking_` occurs in the first silent
    // frame alone.
    const bool spoke = std::exchange(speaking_, source && source->IsPlaying());
    if (speaking_) {
        Show(AnalyzeVowels(source->clip->GetSound(), source->Time()));
    } else if (spoke) {
        Show({});
    }
}

void LipSync::Show(const VowelWeights& weights) {
    for (const MouthExpression& expression : expressions) {
        if (!expression.mesh) continue;
        const float weight = At(weights, static_cast<int>(expression.vowel));
        // A weight of 0.5 with a `fullWeight` of 100 sets 50. Expressions that share a blend shape
        // overwrite each other.
        expression.mesh->SetBlendShapeWeight(expression.blendShape, weight * expression.fullWeight);
    }
}

void LipSync::Describe(Fields& fields) {
    fields("source", source);
    fields("expressions", expressions);
}

void MouthExpression::Describe(Fields& fields) {
    fields("vowel", vowel);
    fields("mesh", mesh);
    fields("blendShape", blendShape);
    fields("fullWeight", fullWeight);
}

}  // namespace platform
