#pragma once

#include "content/library.h"

namespace content {

// The plaster solids of a drawing class, each 1 m in every direction.
void AddBox(PackageWriter& package);
void AddSphere(PackageWriter& package);
void AddCylinder(PackageWriter& package);

/// The seat is 45 cm high.
void AddChair(PackageWriter& package);
/// 140 by 80 cm, and 75 cm high.
void AddTable(PackageWriter& package);
/// A standing cat, 40 cm long.
void AddCat(PackageWriter& package);
/// Eight steps, 17 cm high and 28 cm deep, that climb away from the front.
void AddStairs(PackageWriter& package);

/// A doorway 2 m high. Its leaf and its handle are bones, with the clips "Open" and "Close".
void AddDoor(PackageWriter& package);
/// With flames, sparks and smoke as particles.
void AddCampfire(PackageWriter& package);

/// A desk fan whose blades spin, and a plate 1 m across that turns slowly.
void AddFan(PackageWriter& package);
void AddTurntable(PackageWriter& package);
/// A sphere that shows the edges of its triangles.
void AddWireSphere(PackageWriter& package);
/// A board on which a ball bounces.
void AddFlipBook(PackageWriter& package);

/// The square that shows a picture.
void AddQuad(PackageWriter& package);

/// A scene: the corner of a room with a window, open to the front and above so that cameras can see in.
void AddRoom(PackageWriter& package);

/// The look of the default background, as a global volume profile: a little brighter, with soft glow and corners.
void AddDefaultBackground(PackageWriter& package);

}  // namespace content
