/*
 * Turns the tracker's lists into packets in the capture's space. Mirroring takes two steps that
 * belong together: x changes its sign, and each point takes its data from its counterpart on the
 * other side, found by rule for the body and by table for the face.
 */
#include "posing/capture/landmarks.h"

#include <numeric>

namespace KuvoLab {
namespace {

// clang-format off
constexpr int kOutline[] = {338, 297, 332, 284, 251, 389, 356, 454, 323, 361, 288, 397, 365, 379, 378, 400, 377, 152,
                            148, 176, 149, 150, 136, 172, 58, 132, 93, 234, 127, 162, 21, 54, 103, 67, 109};
// Each row runs from one corner of the mouth to the other, so its middle entry (0, 17, 13 or 14)
// mirrors to itself.
constexpr int kLips[][11] = {
    {61, 185, 40, 39, 37, 0, 267, 269, 270, 409, 291},
    {61, 146, 91, 181, 84, 17, 314, 405, 321, 375, 291},
    {78, 191, 80, 81, 82, 13, 312, 311, 310, 415, 308},
    {78, 95, 88, 178, 87, 14, 317, 402, 318, 324, 308},
};
/// Around the eyes, the brows and the cheeks.
constexpr std::pair<int, int> kPairs[] = {
    {246, 466}, {161, 388}, {160, 387}, {159, 386}, {158, 385}, {157, 384}, {173, 398}, {33, 263}, {7, 249},
    {163, 390}, {144, 373}, {145, 374}, {153, 380}, {154, 381}, {155, 382}, {133, 362}, {247, 467}, {30, 260},
    {29, 259}, {27, 257}, {28, 258}, {56, 286}, {190, 414}, {130, 359}, {25, 255}, {110, 339}, {24, 254},
    {23, 253}, {22, 252}, {26, 256}, {112, 341}, {243, 463}, {226, 342}, {31, 445}, {228, 444}, {229, 443},
    {230, 442}, {231, 441}, {232, 413}, {233, 446}, {244, 261}, {143, 448}, {111, 449}, {117, 450}, {118, 451},
    {119, 452}, {120, 453}, {121, 464}, {128, 372}, {245, 340}, {156, 346}, {70, 347}, {63, 348}, {105, 349},
    {66, 350}, {107, 357}, {55, 465}, {193, 383}, {35, 300}, {124, 293}, {46, 334}, {53, 296}, {52, 336},
    {65, 285}, {98, 417}, {205, 265},
};
// clang-format on

constexpr auto kFaceMirror = [] {
    std::array<int, kFaceLandmarkCount> mirror{};
    // Points that no list below names, such as 10 at the top of the face, stay their own mirror
    // image.
    std::iota(mirror.begin(), mirror.end(), 0);
    const auto flipOnCenter = [&mirror](std::span<const int> line) {
        // The first entry pairs with the last: in the outline, 338 with 109 and 454 with 234. The
        // order of a line therefore matters as much as its points.
        for (size_t i = 0; i < line.size(); ++i) mirror[line[i]] = line[line.size() - 1 - i];
    };
    flipOnCenter(kOutline);
    for (const auto& line : kLips) flipOnCenter(line);
    for (const auto& [a, b] : kPairs) {
        mirror[a] = b;
        mirror[b] = a;
    }
    return mirror;
}();

}  // namespace

// Swaps 1 to 3 with 4 to 6 as blocks; from 7 on, an odd point pairs with the even one after it, as
// 11 with 12. Applied twice, it gives the first point back.
int BlasePoseMirrored(int point) {
    if (point == 0) return 0;
    if (point <= 6) return point <= 3 ? point + 3 : point - 3;  // Three points for each eye.
    return point % 2 == 1 ? point + 1 : point - 1;
}

const std::array<int, kFaceLandmarkCount>& BlaseFaceMirroredArray() { return kFaceMirror; }

TrackingPacket MakePacket(TrackingPacket::Type type, std::span<const Landmark> list, bool isMirrored) {
    using enum TrackingPacket::Type;
    const int count = type == Pose ? kPoseLandmarkCount : type == Face ? kFaceLandmarkCount : kHandLandmarkCount;
    // Checked before the loop, since mirroring may read ahead of `i`: body point 31 reads 32.
    if (std::ssize(list) < count) throw Error("The tracker gave {} landmarks instead of {}", list.size(), count);

    TrackingPacket packet{type, std::vector<MyLandmark>(count)};
    for (int i = 0; i < count; ++i) {
        // A hand keeps its point numbers, because its mirror image is the other hand as a whole.
        const int from = !isMirrored ? i : type == Pose ? BlasePoseMirrored(i) : type == Face ? kFaceMirror[i] : i;
        const Landmark& seen = list[from];
        // Mirrored, body point 11 takes point 12's data, and an x of 0.2 becomes -0.2. y is
        // negated either way, and a point without a visibility counts as 0.
        packet.landmark[i] = {isMirrored ? -seen.x : seen.x, -seen.y, seen.z, seen.visibility.value_or(0)};
    }
    return packet;
}

}  // namespace KuvoLab
