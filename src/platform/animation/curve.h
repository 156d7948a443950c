#pragma once

#include <span>
#include <vector>

namespace platform {

class Fields;

/// A value at a time in seconds. Tangents are in value per second.
struct CurveKey {
    float time = 0;
    float value = 0;
    float inTangent = 0;
    float outTangent = 0;

    bool operator==(const CurveKey&) const = default;
};

/// A cubic Hermite curve through keys that are kept in order of time, one per instant. The end values hold outside
/// the keys, an infinite tangent holds the earlier value until the later key, and a curve without keys gives 0.
class Curve {
public:
    Curve() = default;
    /// Of keys at one instant the last counts. Like every edit, throws for a time that is not finite.
    explicit Curve(std::span<const CurveKey> keys);
    Curve(std::initializer_list<CurveKey> keys) : Curve(std::span(keys)) {}

    /// Straight lines through the keys, whose own tangents are not read.
    static Curve Linear(std::span<const CurveKey> keys);

    const std::vector<CurveKey>& Keys() const { return keys_; }
    bool IsEmpty() const { return keys_.empty(); }

    /// Takes the place of a key at the same time. Returns the key's index.
    int AddKey(const CurveKey& key);
    /// These two throw for an index that is no key. The new key may lie at another time; its index is returned.
    int ReplaceKey(int index, const CurveKey& key);
    void RemoveKey(int index);

    float Evaluate(float time) const {
        size_t segment = 0;
        return Evaluate(time, segment);
    }
    /// Quicker for times that lie close together: `segment` remembers where the last one fell. Any value is safe.
    float Evaluate(float time, size_t& segment) const;

    void Describe(Fields& fields);
    bool operator==(const Curve&) const = default;

private:
    std::vector<CurveKey> keys_;
};

}  // namespace platform
