#pragma once

#include "core/prelude.h"

namespace Kuvo3 {
class ArchiveBase;
}

/// What actors and props do alike when a new one, the heir, replaces an old one:
///
///     Unpack(Replacement::TakePlace(*this, old));
///     Replacement::TakeRelations(*this, old);
///
/// Either may be the content of a template instance. The instance then counts as a part of it, and not as its holder.
namespace Kuvo3::Replacement {

/// Moves the heir to the old object's holder and the attached objects to the heir. Returns the old object's node with
/// the heir's id, and with the transform that puts the heir where the old object is.
pb::ArchiveNode TakePlace(ArchiveBase& heir, ArchiveBase& old);

/// Puts the heir in the old object's place in constraints, groups and the template editor, and removes the old object.
void TakeRelations(ArchiveBase& heir, ArchiveBase& old);

}  // namespace Kuvo3::Replacement
