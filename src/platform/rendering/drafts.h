#pragma once

#include <vector>

#include "platform/base/ref.h"

namespace platform {

class Camera;

/// Cheaper pictures while a view moves, for a person who steers it on a slow device. A camera that takes part draws
/// with one sample a pixel, on a canvas `divisor` times smaller on each side that is then scaled up, in every frame in
/// which its picture changes while it keeps changing: when it changed in the frame before too, or while a gesture
/// holds it moving. A change on its own is drawn in full at once. Once a draft has stood still for `settleSeconds` of
/// the clock, and no gesture holds it, the camera draws at full quality again, so that what it shows at rest is exactly
/// what it would show without drafts. `Camera::Render` always draws in full.
struct DraftSettings {
    bool enabled = false;
    float settleSeconds = 0.2f;
    int divisor = 2;
    /// The cameras that take part: views that a person steers, never one whose pictures are taken away unfinished.
    std::vector<Ref<Camera>> cameras;
    /// Those of them whose pictures the screen does not show now, only what takes a picture away: while their picture
    /// changes they draw nothing at all, and once it has stood still they draw it in full, as a draft is finished.
    std::vector<Ref<Camera>> unseen;
    /// While above 0, every picture is drawn in full and a draft on show is drawn again at once: a picture is being
    /// taken away over several frames.
    int held = 0;
    /// The cameras whose pictures are being taken away one camera at a time, once for each taking. Such a camera draws
    /// in full, as though `held` were above 0; while nobody watches and nothing else holds drafts, the pictures of the
    /// other cameras go on waiting, since the capture takes only this one.
    std::vector<Ref<Camera>> taking;
    /// Nobody looks at the screen but when the host reads it, as in a script without a window. A picture that changes
    /// is then not drawn: the camera's target keeps its older one, as an unseen camera's does, until a picture is taken
    /// away (`held`, `FinishDraft`) or the host reads the screen (`Pipeline::DrawHeldPictures`), which draws it in full
    /// first, so that what is read is the scene as it stands then.
    bool unwatched = false;
    /// Set while a person drags over the screen: the first change of a view it moves is drafted too, and so is one
    /// after a frame in which the finger rested; a draft is finished only once the drag has ended.
    bool gesture = false;
    /// Those whose target holds a draft now, or an older picture for an unseen one. The pipeline keeps it.
    std::vector<Ref<Camera>> drafted;
};

/// The engine's settings, off at the start.
DraftSettings& Drafts();

/// While one lives, every picture is drawn in full: for work that takes pictures away over several frames.
struct HeldDrafts {
    HeldDrafts() { ++Drafts().held; }
    ~HeldDrafts() { --Drafts().held; }
    HeldDrafts(const HeldDrafts&) = delete;
    HeldDrafts& operator=(const HeldDrafts&) = delete;
};

/// While one lives, a capture takes the picture of this camera alone: it draws in full, and where nobody watches the
/// others need not draw for it.
class TakenPicture {
public:
    explicit TakenPicture(Camera& camera);
    ~TakenPicture();
    TakenPicture(const TakenPicture&) = delete;
    TakenPicture& operator=(const TakenPicture&) = delete;

private:
    Ref<Camera> camera_;
};

/// Lets the camera take part in drafts; it leaves them when it is destroyed.
void DraftWhileMoving(Camera& camera);

/// Tells whether the screen shows the camera's picture now; while it does not, the camera draws no drafts.
void ShowsOnScreen(Camera& camera, bool shown);

/// Draws the camera's picture again now, at full quality, when its target holds a draft: for a picture that is about
/// to be taken away.
void FinishDraft(Camera& camera);

}  // namespace platform
