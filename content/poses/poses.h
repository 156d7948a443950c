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
/// The same expressions, made for one figure that shares the base body's head.
void AddExpressionsOf(PackageWriter& package, std::string_view figure);
/// The same expressions as the general set of the CC bodies' kind.
void AddIcloneExpressions(PackageWriter& package);
/// A scene template: the two figures, seated at a table.
pb::DIYPreposing MakeConversation();

// Staging templates of the start screen, a storyboard each.
/// The mannequin and the base body side by side.
pb::DIYPreposing MakeFigurePair();
/// The mannequin in one body pose after another.
pb::DIYPreposing MakePoseSheet();
/// The mannequin setting off from rest into a walk, a run and a leap.
pb::DIYPreposing MakeWalkSheet();
/// The base body's hands: waving, in fists and on the hips.
pb::DIYPreposing MakeHandSheet();

}  // namespace content
