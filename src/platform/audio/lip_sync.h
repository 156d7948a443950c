#pragma once

#include <vector>

#include "platform/audio/audio_source.h"
#include "platform/audio/vowels.h"

namespace platform {

class SkinnedMeshRenderer;

/// A blend shape that shows a vowel. A vowel may have several, on the face and on the teeth for instance.
struct MouthExpression {
    Vowel vowel = Vowel::A;
    Ref<SkinnedMeshRenderer> mesh;
    int blendShape = 0;
    float fullWeight = 100;

    void Describe(Fields& fields);
};

/// Moves a mouth with what a source is playing, late in each frame. When the source stops, the mouth closes once and
/// is then left to others. Disabling the component leaves the mouth as it is, so a scrubbed frame keeps its shape.
class LipSync final : public Component {
public:
    Ref<AudioSource> source;
    std::vector<MouthExpression> expressions;

    void Describe(Fields& fields) override;

private:
    void LateUpdate() override;
    void Show(const VowelWeights& weights);

    bool speaking_ = false;
};

}  // namespace platform
