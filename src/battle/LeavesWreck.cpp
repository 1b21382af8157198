/*
 * Swaps a car that is being destroyed for a charred, look-alike object. LateUpdate waits for the
 * destroy request, builds the new object at the car's pose and has CopyLooks rebuild the visible
 * meshes under it. It then hands over the burn and sink settings, plays the flames if a look is
 * set, and points the camera at the result.
 */
#include "battle/LeavesWreck.h"

#include "battle/Wreck.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/fx/ParticleEffect.h"
#include "platform/render/MeshRenderer.h"
#include "platform/vehicle/VehicleCamera.h"

namespace ry {
namespace {

// Burnt paint keeps a hint of the car it was; tyres are black already.
Color Charred(Color paint, Color burnt) {
    // With paint red 0.8 and burnt red 0.1 this gives 0.1 + 0.7 * 0.15 = 0.205.
    return {burnt.r + (paint.r - burnt.r) * 0.15f, burnt.g + (paint.g - burnt.g) * 0.15f,
            burnt.b + (paint.b - burnt.b) * 0.15f, 1};
}

void CopyLooks(const GameObject& from, GameObject& to, Color burnt) {
    if (const auto* look = from.GetComponent<MeshRenderer>()) {
        auto* copy = to.AddComponent<MeshRenderer>();
        copy->mesh = look->mesh;
        copy->size = look->size;
        copy->color = Charred(look->color, burnt);
        copy->contactShade = look->contactShade;
    }
    for (const GameObject* part : from.children()) {
        // A part without a mesh of its own is still copied when one hangs below it, because its
        // local transform places that child.
        if (!part->activeSelf() || !part->GetComponentInChildren<MeshRenderer>()) continue;
        GameObject* piece = to.engine().CreateGameObject(part->name(), &to);
        const Transform& t = part->transform();
        piece->transform().localPosition = t.localPosition;
        piece->transform().localRotation = t.localRotation;
        piece->transform().localScale = t.localScale;
        CopyLooks(*part, *piece, burnt);
    }
}

}  // namespace

void LeavesWreck::LateUpdate() {
    // Destroyed this frame, the car is still here until the frame ends: its wreck takes over.
    if (left_ || !gameObject().destroyRequested()) return;
    // Set before the copying, so a later call on the same car cannot leave a second wreck.
    left_ = true;
    const Transform& t = transform();
    // No parent is passed: a wreck hung below the car would go with it.
    GameObject* wreck = gameObject().engine().CreateGameObject(gameObject().name() + "_Wreck");
    wreck->transform().SetPositionAndRotation(t.position(), t.rotation());
    CopyLooks(gameObject(), *wreck, charColor);
    auto* burning = wreck->AddComponent<Wreck>();
    burning->burnSeconds = burnSeconds;
    burning->sinkSeconds = sinkSeconds;
    burning->sinkDepth = sinkDepth;
    if (!blastLook.empty()) {
        auto* blast =
            wreck->engine().CreateGameObject("Blast", wreck)->AddComponent<ParticleEffect>();
        blast->look = blastLook;
        blast->duration = blastSeconds;
        blast->Play();
    }
    if (auto* camera = FindObjectOfType<VehicleCamera>()) camera->cinematicSubject = wreck;
}

}  // namespace ry
