#pragma once

#include "core/world/com_singleton.h"

namespace Kuvo3 {

class ArchivePoint;

/// Keeps the scene's contents, each a set of points, and plays the points.
class Point3DCom final : public ComSingleton<Point3DCom> {
public:
    /// Shows the points of that content in place of the present ones.
    void LoadContent(const std::string& id);
    std::vector<pb::KuvoContent> GetContentDatas() const;
    /// Replaces all contents.
    void LoadContents(const std::vector<pb::KuvoContent>& contents);
    /// Has every point find its objects again.
    void ReBindPoints();
    /// Plays the events of a point that was tapped.
    void PlayPoint(ArchivePoint& point);
};

}  // namespace Kuvo3
