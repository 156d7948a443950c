#pragma once

#include <map>
#include <string>
#include <vector>

#include "core/prelude.h"
#include "platform/canvas/graphic.h"

namespace KuvoLab {

class TimeLineCurveElement;

/// What the curve mesh needs of one key.
struct CurveKeyShape {
    Vec2 position;  ///< In the plot.
    int frame = 0;
    float value = 0, inTangent = 0, outTangent = 0;  ///< Tangents in value per second.
    float frameRate = 24;
    Color color = kWhite;
    bool isLock = false, isShow = true;
};

/// How many straight pieces each Bézier segment gets when the counted keys number `keys`: as many as fit 65 000
/// vertices, at most 100, and never fewer than 8 so that a curve never vanishes from a busy plot.
int CurveSamples(int keys);

/// Adds the curves of the channels (each list in any order) to `mesh`: steps, straight lines and sampled Bézier
/// segments, each piece a quad 2 × 2.71 wide. `ratio` turns a tangent per frame into a slope in the plot.
void BuildCurveMesh(const std::vector<std::vector<CurveKeyShape>>& channels, float ratio, GraphicMesh& mesh);
/// A straight piece; nothing when the ends meet.
void AddCurvePiece(GraphicMesh& mesh, Vec2 from, Vec2 to, float halfWidth, Color color);

/// Draws the curve editor's curves and its box selection as one mesh, from the editor's key points.
class TimeLineCurveDrawer final : public platform::Graphic {
public:
    static constexpr Color kBoxColor{1, 1, 1, 26.0f / 255};

    using ElementTable = std::map<std::string, std::vector<Ref<TimeLineCurveElement>>>;

    float a = 1;
    const ElementTable* elementDic = nullptr;  ///< The editor's table, shared.
    bool isDrawQuad = false;
    Vec2 quadPos1, quadPos2;

    /// Takes the ratio and rebuilds before the next picture.
    void UpdateData(float ratio);
    /// Shows the rectangle in the next rebuild only.
    void DrawQuad(Vec2 pos1, Vec2 pos2);
    void SetData(const ElementTable& table) { elementDic = &table; }

protected:
    void BuildMesh(GraphicMesh& mesh) override;
};

}  // namespace KuvoLab
