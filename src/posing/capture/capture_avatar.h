#pragma once

#include <map>
#include <string>
#include <vector>

#include "core/prelude.h"

// The face of an avatar that capture drives, and the one avatar that the engine brings along.

namespace platform {
class SkinnedMeshRenderer;
}

namespace KuvoLab {

/// An avatar's named expressions, such as "A" and "Blink", on its root.
class AvatarExpressions final : public Component {
public:
    /// One blend shape of an expression, which may have several.
    struct Binding {
        std::string expression;
        Ref<SkinnedMeshRenderer> skin;
        int shape = 0;

        void Describe(Fields& fields);
    };

    std::vector<Binding> bindings;

    /// At once. 1 is the whole expression, and more overdoes it.
    void SetWeight(std::string_view expression, float weight);
    std::map<std::string, float> Weights() const;

    void Describe(Fields& fields) override;
};

/// Turns the eye bones of a humanoid without rest rotations towards a target, on its root.
class AvatarLookAt final : public Component {
public:
    Ref<Transform> target;
    float maxDegrees = 12;
    bool updatesItself = true;  ///< Otherwise only `Look` turns the eyes.

    void Look();

    void Describe(Fields& fields) override;

private:
    void LateUpdate() override;
};

/// Writes and reads the standard expressions of an avatar. Without expressions, it does nothing.
class FaceProxyWrapper {
public:
    // clang-format off
    enum class Preset {
        Unknown, Neutral, A, I, U, E, O, Blink, Joy, Angry, Sorrow, Fun, LookUp, LookDown, LookLeft, LookRight,
        Blink_L, Blink_R,
    };
    // clang-format on

    FaceProxyWrapper() = default;
    explicit FaceProxyWrapper(const SceneObject& avatar) : _faceProxy(avatar.GetComponent<AvatarExpressions>()) {}

    void WriteData(Preset preset, float value) const;
    /// Names that are no preset are passed over.
    void WriteData(const std::map<std::string, float>& values) const;
    /// The expressions that show.
    std::map<std::string, float> ReadData() const;

private:
    Ref<AvatarExpressions> _faceProxy;
};

inline constexpr std::string_view kCaptureAvatarPath = "Mocap/Vita/Vita";

/// That avatar is the starter library's base body, with expressions and a gaze.
void RegisterCaptureAvatar();

}  // namespace KuvoLab
