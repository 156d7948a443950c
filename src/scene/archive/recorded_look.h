#pragma once

namespace Kuvo3 {

class ArchiveBase;

/// Draws the object as its transform record says: its display effect, and no shadows where they are switched off.
///
/// An object is made with its own materials and with shadows, and `Unpack` takes the record without drawing it, so
/// whatever makes an object from a node (a load, an undone deletion, a copy) calls this once the object stands whole.
void ShowRecordedLook(ArchiveBase& object);

}  // namespace Kuvo3
