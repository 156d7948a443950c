#include "platform/audio/vowels.h"

#include <complex>
#include <numeric>
#include <optional>

#include "platform/math/vec.h"

namespace platform {
namespace {

constexpr int kRate = 8000;       // The resonances that tell vowels apart lie below half of this.
constexpr int kWindowSize = 256;  // 32 ms: a few periods of a deep voice, and shorter than a syllable.
constexpr int kOrder = 10;        // Two for each of four resonances, and two for the overall slope.
constexpr float kClosedDecibels = -46, kOpenDecibels = -18;

/// The first and second formant of each vowel in hertz, midway between deep and high voices.
constexpr Vec2 kFormants[kVowelCount] = {{820, 1300}, {310, 2450}, {340, 1200}, {520, 2050}, {500, 860}};
/// How far a formant may stray, as a share of its frequency, before another vowel begins to show.
constexpr float kFormantSpread = 0.2f;

using Window = std::array<float, kWindowSize>;
using Predictor = std::array<double, kOrder + 1>;

Window ReadWindow(const Sound& sound, double centre) {
    const double stride = static_cast<double>(sound.sampleRate) / kRate;
    const double reach = std::max(stride, 1.0);
    Window window;
    for (int i = 0; i < kWindowSize; ++i) {
        // A tent over the neighbouring samples keeps most of the higher frequencies from folding down.
        const double place = centre * sound.sampleRate + (i - kWindowSize / 2) * stride;
        double sum = 0;
        for (int64_t frame = CeilToInt(place - reach), last = FloorToInt(place + reach); frame <= last; ++frame) {
            sum +=
                (sound.Sample(frame, 0) + sound.Sample(frame, 1)) * std::max(0.0, 1 - std::abs(frame - place) / reach);
        }
        window[i] = static_cast<float>(sum / (2 * reach));
    }
    const float offset = std::accumulate(window.begin(), window.end(), 0.0f) / kWindowSize;
    for (float& sample : window) sample -= offset;
    return window;
}

float Openness(const Window& window) {
    const float power = std::inner_product(window.begin(), window.end(), window.begin(), 0.0f) / kWindowSize;
    return InverseLerp(kClosedDecibels, kOpenDecibels, 10 * std::log10(power + 1e-12f));
}

/// Linear prediction by the Levinson-Durbin recursion: the filter that best explains the window.
Predictor FitPredictor(Window window) {
    for (int i = kWindowSize - 1; i >= 0; --i) {
        const float brightened = window[i] - 0.9f * window[std::max(i - 1, 0)];
        window[i] = brightened * Square(std::sin(kPi * (i + 0.5f) / kWindowSize));
    }
    Predictor correlation;
    for (int lag = 0; lag <= kOrder; ++lag) {
        correlation[lag] = std::inner_product(window.begin() + lag, window.end(), window.begin(), 0.0);
    }

    Predictor filter{1};
    double error = correlation[0] * 1.0001 + 1e-12;
    for (int order = 1; order <= kOrder; ++order) {
        double reflection = 0;
        for (int i = 0; i < order; ++i) reflection -= filter[i] * correlation[order - i] / error;
        const Predictor earlier = filter;
        for (int i = 1; i <= order; ++i) filter[i] += reflection * earlier[order - i];
        error *= 1 - reflection * reflection;
    }
    return filter;
}

double Gain(const Predictor& filter, double hertz) {
    const std::complex<double> turn = std::polar(1.0, 2 * kPi * hertz / kRate);
    std::complex<double> sum = 0;
    for (const double coefficient : filter) sum = sum * turn + coefficient;
    return 1 / std::norm(sum);
}

/// The two lowest peaks of the filter. Two that lie close together, as in an O, may show as one.
std::optional<Vec2> FindFormants(const Predictor& filter) {
    constexpr float kLowest = 200, kHighest = 3200, kStep = 20;
    std::optional<float> first;
    double below = Gain(filter, kLowest - kStep), here = Gain(filter, kLowest);
    for (float hertz = kLowest; hertz <= kHighest; hertz += kStep) {
        const double above = Gain(filter, hertz + kStep);
        if (here > below && here >= above) {
            if (first) return Vec2{*first, hertz};
            first = hertz;
        }
        below = std::exchange(here, above);
    }
    return first ? std::optional(Vec2{*first, *first * 1.6f}) : std::nullopt;
}

VowelWeights AnalyzeWindow(const Window& window) {
    VowelWeights weights{};
    const float openness = Openness(window);
    const std::optional<Vec2> formants = openness > 0 ? FindFormants(FitPredictor(window)) : std::nullopt;
    if (!formants) return weights;

    // The ear compares frequencies by their ratio.
    for (int vowel = 0; vowel < kVowelCount; ++vowel) {
        const Vec2 ratio = *formants / kFormants[vowel];
        weights[vowel] = LengthSquared(Vec2{std::log(ratio.x), std::log(ratio.y)} / kFormantSpread);
    }
    const float nearest = std::ranges::min(weights);
    for (float& weight : weights) weight = std::exp(nearest - weight);
    const float sum = std::accumulate(weights.begin(), weights.end(), 0.0f);
    for (float& weight : weights) weight *= openness / sum;
    return weights;
}

}  // namespace

VowelWeights AnalyzeVowels(const Sound& sound, double seconds) {
    // Lips take a moment to move, so the neighbouring windows have their say.
    constexpr struct {
        double offset;
        float share;
    } kWindows[] = {{-0.025, 0.25f}, {0, 0.5f}, {0.025, 0.25f}};

    VowelWeights mouth{};
    for (const auto [offset, share] : kWindows) {
        const VowelWeights weights = AnalyzeWindow(ReadWindow(sound, seconds + offset));
        for (int vowel = 0; vowel < kVowelCount; ++vowel) mouth[vowel] += weights[vowel] * share;
    }
    return mouth;
}

}  // namespace platform
