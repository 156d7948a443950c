#pragma once

#include <string>
#include <vector>

#include "core/prelude.h"
#include "platform/math/color.h"

namespace platform {
class Material;
}

namespace KuvoLab {

/// The names of the faces of dots, in the order in which hosts number them. It is the resource "AI/AIFaceProfile".
class AIFaceProfile final : public Resource {
public:
    std::vector<std::string> aiFaceList;

    void Describe(Fields& fields);
};

/// The colours of labelled regions, by `AILabel::colorIndex`. The package of basic materials holds it.
class ColorProfile final : public Resource {
public:
    std::vector<Color> aiColors;
    std::vector<Shared<Material>> aiColorMats;

    void Describe(Fields& fields);
};

}  // namespace KuvoLab
