// Every class of the platform that a package may name. A new component or describable resource joins these lists.

#include "platform/animation/clip_player.h"
#include "platform/assets/data_file.h"
#include "platform/assets/graphics_codecs.h"
#include "platform/assets/package_types.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/lip_sync.h"
#include "platform/canvas/button.h"
#include "platform/canvas/canvas.h"
#include "platform/canvas/event_system.h"
#include "platform/canvas/layout.h"
#include "platform/canvas/picture.h"
#include "platform/canvas/scroll_view.h"
#include "platform/canvas/slider.h"
#include "platform/canvas/text.h"
#include "platform/canvas/text_input.h"
#include "platform/canvas/video_player.h"
#include "platform/canvas/window_drag.h"
#include "platform/cloth/bone_cloth.h"
#include "platform/cloth/wind_zone.h"
#include "platform/constraints/constraint.h"
#include "platform/humanoid/animator.h"
#include "platform/ik/biped_ik.h"
#include "platform/ik/head_effector.h"
#include "platform/ik/leg_ik.h"
#include "platform/ik/rotation_limit.h"
#include "platform/ik/shoulder_rotator.h"
#include "platform/particles/particle_emitter.h"
#include "platform/physics/collider.h"
#include "platform/post/lens_flare.h"
#include "platform/post/volume.h"
#include "platform/post/volumetric_light.h"
#include "platform/rendering/camera.h"
#include "platform/rendering/light.h"
#include "platform/rendering/line_renderer.h"

namespace platform {
namespace {

// The fields stay empty, so `WriteStored` adds no ".fields.json" and the archive gets just
// "resources/N.bin". That file is written even for zero bytes, because the extension decides it
// and not the content.
StoredResource SaveDataFile(DataFile& data) { return {{}, ".bin", data.bytes}; }
// Takes over the stored bytes and looks at neither the fields nor the extension.
Shared<DataFile> LoadDataFile(StoredResource stored) { return MakeShared<DataFile>(std::move(stored.file)); }

}  // namespace

// `Packer::Save` finds a resource's codec by its type name and throws for one that is not
// registered. `ObjectTemplate` and `Mesh` are absent from these lists because `Packer::Store`
// writes both as ".glb" before it would ask for a codec.
void PackageTypes::AddPlatformTypes() {
    AddComponents<Camera, Light, MeshRenderer, SkinnedMeshRenderer, LineRenderer>();
    AddComponents<BoxCollider, SphereCollider, CapsuleCollider, MeshCollider>();
    AddComponents<Volume, LensFlare, VolumetricLight>();
    AddComponents<Animator, ClipPlayer>();
    AddComponents<FullBodyIk, BipedIk, LimbIk, LegIk, ChainIk, LookAtIk, HeadEffector, ShoulderRotator>();
    AddComponents<AngleLimit, HingeLimit, PolygonalLimit, SplineLimit>();
    AddComponents<AudioSource, LipSync>();
    AddComponents<PositionConstraint, RotationConstraint, ScaleConstraint, AimConstraint, ParentConstraint>();
    AddComponents<BoneCloth, SpringBone, ClothCollider, WindZone, ParticleEmitter>();
    AddComponents<Canvas, EventSystem, RectTransform, RectMask, CanvasGroup, RawImage, SpriteImage, Text>();
    AddComponents<LayoutHint, SizeFitter, LinearLayout, GridLayout>();
    AddComponents<Button, Toggle, ToggleGroup, Slider, ScrollView, TextInput, VideoPlayer, WindowDrag>();

    // Records are given by class alone, without functions to save and load them. The manifest
    // holds the name that `TypeName` gives for the class, so renaming one of them changes what is
    // written for it.
    AddRecords<VolumeProfile, LensFlareData>();
    AddRecords<Avatar, AnimationClip, Sprite>();

    // These resources bring their own pair of functions. The first is what `Packer::Save` ends up
    // calling, and the second must accept the fields, extension and bytes that the first returns,
    // so change both together.
    AddResource(SaveDataFile, LoadDataFile);
    AddResource(SaveTexture, LoadTexture);
    AddResource(SaveCubemap, LoadCubemap);
    AddResource(SaveMaterial, LoadMaterial);
}

}  // namespace platform
