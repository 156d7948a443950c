/*
 * Switches an actor between its normal mesh and its proxies, and within the proxies between a
 * stick figure and faces. OnStart hides the proxies, checks the shaders and fills the face
 * dictionary, on which SetFace later relies. An empty field makes its switch do nothing.
 */
#include "actor/rig/ai/ai_bones.h"

#include "platform/rendering/renderer.h"
#include "platform/scene/fields.h"

namespace KuvoLab {
namespace {

constexpr std::string_view kNeededShaders[] = {"Kuvo/AIBones", "Kuvo/Skin"};

void Switch(Ref<SceneObject> object, bool isOn) {
    if (object) object->SetActive(isOn);
}

void LogShaders(const SceneObject& root) {
    for (const Ref<SkinnedMeshRenderer>& skin : root.GetComponentsInChildren<SkinnedMeshRenderer>(Inactive::Include)) {
        for (const Shared<Material>& material : skin->materials) {
            if (material) Log("Shader : {}", material->GetShader()->name);
        }
    }
}

}  // namespace

void AIBones::OnStart() {
    SetNormal();
    if (bonesRoot) {
        for (const std::string_view shader : kNeededShaders) {
            if (!Shader::Find(shader)) LogError("{} Cant Find !!!", shader);
        }
        LogShaders(*bonesRoot);
    }
    if (meshRoot) LogShaders(*meshRoot);
    if (!faceRoot) return;
    for (const Ref<Transform>& face : faceRoot->GetTransform().Children()) {
        // Keyed by name, so of two children with the same name the later one is kept, though both
        // are hidden.
        faceDic[face->GetName()] = face->GetObject();
        face->GetObject().SetActive(false);
    }
}

void AIBones::SetNormal() {
    Switch(bonesRoot, false);
    Switch(meshRoot, true);
}

void AIBones::SetAI() {
    Switch(bonesRoot, true);
    Switch(meshRoot, false);
}

void AIBones::ShowFaceInsteadOfBones(bool showFace) {
    if (faceRoot) {
        Switch(faceRoot, showFace);
        Switch(faceMask, showFace);
    }
    // Without a separate stick figure the whole proxy root takes its place.
    Switch(boneTrans ? boneTrans : bonesRoot, !showFace);
}

void AIBones::SetFace(const std::string& faceName) {
    if (!faceRoot) return;
    // The mask comes on before the lookup, so it shows even for an unknown name.
    Switch(faceMask, true);
    const auto face = faceDic.find(faceName);
    if (face == faceDic.end()) return;
    // The old face goes off before the new one comes on, so choosing the same face twice leaves it
    // visible.
    Switch(std::exchange(oldFace, face->second), false);
    Switch(face->second, true);
}

Vec3 AIBones::GetFaceRootWorldPos() const { return faceRoot ? faceRoot->GetTransform().Position() : kOne * -kInfinity; }

void AIBones::Describe(Fields& fields) {
    fields("meshRoot", meshRoot);
    fields("bonesRoot", bonesRoot);
    fields("faceRoot", faceRoot);
    fields("faceMask", faceMask);
    fields("boneTrans", boneTrans);
    fields("faceMesh", faceMesh);
    fields("bodyMesh", bodyMesh);
}

}  // namespace KuvoLab
