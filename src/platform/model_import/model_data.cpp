/*
 * Converts coordinates by multiplying with a vector of signs, one of them negative, and scales
 * them to metres where length matters. Points and the translation of a matrix take the scale;
 * directions, tangents and rotations take signs alone. Pictures that could not be read are logged
 * and listed on the model.
 */
#include "platform/model_import/model_data.h"

#include "platform/base/log.h"

namespace platform {

void ModelData::LackPicture(const std::filesystem::path& file, std::string_view picture, std::string_view why) {
    LogWarning("{}: the picture \"{}\" could not be read: {}", file.string(), picture, why);
    unread.push_back(fmt::format("the picture \"{}\": {}", picture, why));
}

SpaceConversion::SpaceConversion(float metresPerUnit, Mirror mirror)
    : axes_(mirror == Mirror::X ? Vec3{-1, 1, 1} : Vec3{1, 1, -1}), scale_(metresPerUnit) {}

Vec3 SpaceConversion::Point(Vec3 point) const { return point * axes_ * scale_; }

Vec3 SpaceConversion::Direction(Vec3 direction) const { return direction * axes_; }

Vec4 SpaceConversion::Tangent(Vec4 tangent) const {
    // The bitangent is mirrored with the rest, so its sign turns over.
    return ToVec4(Direction(tangent.XYZ()), -tangent.w);
}

Quat SpaceConversion::Rotation(Quat rotation) const {
    // A mirrored rotation turns the other way about the axes that the mirror keeps.
    const Vec3 signs{axes_.y * axes_.z, axes_.x * axes_.z, axes_.x * axes_.y};
    // Mirroring across x gives the signs (1, -1, -1): a turn about x stays, and turns about y and
    // z reverse.
    return {rotation.x * signs.x, rotation.y * signs.y, rotation.z * signs.z, rotation.w};
}

Mat4 SpaceConversion::Matrix(const Mat4& matrix) const {
    Mat4 converted = matrix;
    for (int column = 0; column < 4; ++column) {
        for (int row = 0; row < 3; ++row) {
            const float rowSign = axes_[row], columnSign = column < 3 ? axes_[column] : 1;
            // Signs apply on both sides, so entries on the diagonal keep theirs.
            converted[column][row] = matrix[column][row] * rowSign * columnSign;
        }
    }
    converted[3] = ToVec4(converted[3].XYZ() * scale_, matrix[3].w);
    return converted;
}

void SpaceConversion::KeepFronts(std::vector<uint32_t>& triangles) {
    for (size_t i = 0; i + 2 < triangles.size(); i += 3) std::swap(triangles[i + 1], triangles[i + 2]);
}

}  // namespace platform
