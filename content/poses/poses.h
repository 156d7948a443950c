#pragma once

#include "content/poses/posing.h"
#include "platform/assets/package_writer.h"

namespace content {

/// A pose of the body or of a hand, by its key, such as "walk" or "fist". Throws when there is none.
pb::Frame FindPose(std::string_view key);
/// The same for an expression, such as "happy".
pb::FaceFrame FindExpression(std::string_view key);

void AddBodyPoses(PackageWriter& package);
void AddHandPoses(PackageWriter& package);
/// The same hand shapes, for the right hand.
void AddRightHandPoses(PackageWriter& package);
/// The body poses again, under the id that the character editor previews with.
void AddPreviewPoses(PackageWriter& package);
/// Two body poses and two hand shapes under the keys of the developers' test commands, "p_2_2" among them.
void AddTestPoses(PackageWriter& package);
/// The mannequin and the base body, shaking hands.
void AddPairPoses(PackageWriter& package);
void AddExpressions(PackageWriter& package);
/// The same expressions as the general set of the CC bodies' kind.
void AddIcloneExpressions(PackageWriter& package);
/// A scene template: the two figures, seated at a table.
pb::DIYPreposing MakeConversation();

}  // namespace content
