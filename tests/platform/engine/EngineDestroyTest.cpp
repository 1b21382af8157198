// Destroy at the end of the frame, DestroyImmediate in the middle of a pass, references that
// turn null, and whole trees going with their root.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineTestSupport.h"
#include "support/FixedStepHook.h"

namespace ry::enginetest {
namespace {

using Strings = std::vector<std::string>;

// Probes write their calls to the journal as "id.Call". Most tests run a first frame and then
// clear the journal, so that Awake, OnEnable and Start stay out of the later checks.
class EngineDestroy : public EngineTest {};

TEST_F(EngineDestroy, ADestroyedObjectKeepsItsCallsUntilTheEndOfTheFrame) {
    Probe* killer = Make("killer");
    Probe* victim = Make("victim");
    Ref<Probe> ref(victim);
    Ref<GameObject> objectRef(&victim->gameObject());
    Frames(1, 0.02);
    Journal().clear();

    // The killer was made first and updates first, so the victim is already marked when its own
    // Update comes. It still gets the rest of the frame's calls, and OnDisable and OnDestroy come
    // last.
    killer->onUpdate = [&](Probe&) { engine.Destroy(&victim->gameObject()); };
    engine.Frame(0.02);

    EXPECT_EQ(Only("victim."), (Strings{"victim.FixedUpdate", "victim.Update", "victim.LateUpdate",
                                        "victim.OnGUI", "victim.OnDisable", "victim.OnDestroy"}));
    EXPECT_EQ(ref.get(), nullptr);
    EXPECT_FALSE(objectRef);
    // Reading through a reference to a destroyed object throws instead of touching freed memory.
    EXPECT_THROW(ref->id.size(), MissingReferenceError);
    EXPECT_EQ(engine.objectCount(), 1u);
    EXPECT_EQ(engine.Find("victim"), nullptr);
}

TEST_F(EngineDestroy, ATriggerStillReachesAnObjectDestroyedEarlierInTheFrame) {
    Probe* pickup = Make("pickup");
    Collider* pickupCollider = pickup->gameObject().AddComponent<SphereCollider>();
    pickupCollider->isTrigger = true;
    Probe* car = Make("car");
    Collider* carCollider = car->gameObject().AddComponent<BoxCollider>();
    Frames(1);
    Journal().clear();

    pickup->onFixedUpdate = [&](Probe& self) { engine.Destroy(&self.gameObject()); };
    Ref<Collider> pickupRef(pickupCollider);
    // This callback takes the place of a physics step that found an overlap. It holds raw collider
    // pointers, so the Ref is tested first: in the second frame the pickup is gone and nothing is
    // delivered, which keeps the count at 1.
    test::FixedStepHook physics(engine, [&](float) {
        if (pickupRef) DeliverTriggerEnter(*pickupCollider, *carCollider);
    });
    engine.Frame(0.02);

    EXPECT_EQ(Count("pickup.OnTriggerEnter(car)"), 1);
    EXPECT_EQ(Count("car.OnTriggerEnter(pickup)"), 1);
    EXPECT_EQ(Count("pickup.OnDestroy"), 1);
    engine.Frame(0.02);
    EXPECT_EQ(Count("car.OnTriggerEnter(pickup)"), 1);
    EXPECT_FALSE(pickupRef);
}

TEST_F(EngineDestroy, DestroyImmediateOfALaterObjectInTheUpdatePassSkipsIt) {
    Probe* a = Make("a");
    Probe* b = Make("b");
    Probe* c = Make("c");
    Frames(1, 0.01);
    Journal().clear();

    // The object list is being walked when b is destroyed. Its OnDisable and OnDestroy run without
    // waiting for the end of the frame, its Update is skipped, and c behind it must be visited
    // exactly once.
    a->onUpdate = [&](Probe&) {
        engine.DestroyImmediate(&b->gameObject());
        Note("a.after");
    };
    engine.Frame(0.005);  // no fixed step
    EXPECT_EQ(Only("a."), (Strings{"a.Update", "a.after", "a.LateUpdate", "a.OnGUI"}));
    EXPECT_EQ(Only("b."), (Strings{"b.OnDisable", "b.OnDestroy"}));
    EXPECT_EQ(Count("c.Update"), 1);
    EXPECT_EQ(engine.objectCount(), 2u);
    (void)c;
}

TEST_F(EngineDestroy, DestroyImmediateOfItselfStopsTheRestOfItsObject) {
    GameObject* o = engine.CreateGameObject("o");
    Probe* first = o->AddComponent<Probe>("first");
    o->AddComponent<Probe>("second");
    Probe* after = Make("after");
    Frames(1);
    Journal().clear();

    // The running function belongs to the probe being destroyed, so that probe has to stay in
    // memory until the call returns. The second component on the object gets OnDestroy but no
    // Update, and the pass goes on to the next object in both frames.
    first->onUpdate = [&](Probe& self) { engine.DestroyImmediate(&self.gameObject()); };
    Frames(2);
    EXPECT_EQ(Count("second.Update"), 0);
    EXPECT_EQ(Count("second.OnDestroy"), 1);
    EXPECT_EQ(Count("after.Update"), 2);
    (void)after;
}

TEST_F(EngineDestroy, DestroyImmediateOfAnEarlierObjectAndThenItsMemoryIsSafe) {
    Probe* a = Make("a");
    Probe* b = Make("b");
    Frames(1);
    Ref<Probe> first(a);
    b->onLateUpdate = [&](Probe&) {
        // The Ref keeps the later frames from using the dead pointer, so the object is destroyed
        // once, in the first of the three.
        if (first) engine.DestroyImmediate(&first->gameObject());
    };
    // This already runs in the frame of the destruction, so the search must pass over the dead
    // first object and return b.
    b->onGUI = [&](Probe&) { EXPECT_EQ(engine.FindObjectOfType<Probe>(), b); };
    Frames(3);
    EXPECT_EQ(engine.objectCount(), 1u);
}

TEST_F(EngineDestroy, ObjectsCreatedDuringAPassJoinFromTheNextFrame) {
    Probe* spawner = Make("spawner");
    Make("other");
    Frames(1);
    Journal().clear();

    int spawned = 0;
    spawner->onUpdate = [&](Probe&) {
        if (spawned < 20) Make("child" + std::to_string(spawned++));  // grows the object list
    };
    engine.Frame(kFrame);
    // Awake and OnEnable run while the object is being created. Start and Update wait for the next
    // frame, so a pass does not pick up objects added while it runs.
    EXPECT_EQ(Only("child0."), (Strings{"child0.Awake", "child0.OnEnable"}));
    EXPECT_EQ(Count("other.Update"), 1);
    spawner->onUpdate = nullptr;
    engine.Frame(kFrame);
    EXPECT_EQ(Count("child0.Start"), 1);
    EXPECT_EQ(Count("child0.Update"), 1);
}

TEST_F(EngineDestroy, DestroyingAParentRemovesItsWholeTree) {
    Probe* root = Make("root");
    Probe* child = Make("child", &root->gameObject());
    Probe* grand = Make("grand", &child->gameObject());
    GameObject* sleeping = engine.CreateGameObject("sleeping", &root->gameObject());
    // The object is switched off before the component is added; the other way round the component
    // would wake at once and would then be owed an OnDestroy.
    sleeping->SetActive(false);
    Probe* neverAwake = sleeping->AddComponent<Probe>("never");
    Ref<Probe> childRef(child), grandRef(grand), neverRef(neverAwake);
    Frames(1);
    Journal().clear();

    engine.Destroy(&root->gameObject());
    // Destroy only marks the tree, so until the frame ends the child can still be used.
    EXPECT_TRUE(child->alive());
    Frames(1);
    EXPECT_EQ(Count("child.OnDestroy"), 1);
    EXPECT_EQ(Count("grand.OnDestroy"), 1);
    EXPECT_TRUE(Only("never.").empty()) << "a component that never woke gets no OnDestroy";
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(grandRef);
    EXPECT_FALSE(neverRef);
    EXPECT_EQ(engine.objectCount(), 0u);
}

TEST_F(EngineDestroy, DestroyImmediateOfAChildDetachesItFromItsParent) {
    Probe* root = Make("root");
    Probe* child = Make("child", &root->gameObject());
    Make("kept", &root->gameObject());
    // No frame has to run: the child list, the transform's count and the path lookup must agree
    // straight after the call. The frames further down check that the passes still work on the
    // changed tree.
    engine.DestroyImmediate(&child->gameObject());
    ASSERT_EQ(root->gameObject().children().size(), 1u);
    EXPECT_EQ(root->gameObject().children()[0]->name(), "kept");
    EXPECT_EQ(root->transform().childCount(), 1);
    EXPECT_EQ(engine.FindPath("root/child"), nullptr);
    Frames(2);
    EXPECT_EQ(engine.objectCount(), 2u);
}

TEST_F(EngineDestroy, DestroyIsIdempotentAndDestroyingAComponentKeepsItsObject) {
    GameObject* o = engine.CreateGameObject("o");
    Probe* a = o->AddComponent<Probe>("a");
    Probe* b = o->AddComponent<Probe>("b");
    Frames(1);
    Journal().clear();

    // Asking again for the same component, and then for the object that holds it, must still give
    // one OnDestroy per component.
    engine.Destroy(a);
    engine.Destroy(a);
    engine.Destroy(o);
    engine.Destroy(o);
    // The cast gives the null pointer a type, since Destroy is used with both components and game
    // objects. A null request does nothing.
    engine.Destroy(static_cast<GameObject*>(nullptr));
    Frames(1);
    EXPECT_EQ(Count("a.OnDestroy"), 1);
    EXPECT_EQ(Count("b.OnDestroy"), 1);

    GameObject* p = engine.CreateGameObject("p");
    Probe* c = p->AddComponent<Probe>("c");
    p->AddComponent<Probe>("d");
    engine.Destroy(c);
    Frames(1);
    EXPECT_EQ(Count("c.OnDestroy"), 1);
    ASSERT_EQ(p->components().size(), 1u);
    EXPECT_EQ(p->GetComponent<Probe>()->id, "d");
    (void)b;
}

TEST_F(EngineDestroy, DestroyRequestedDuringOnDestroyIsCarriedOutInTheSameFrame) {
    Probe* a = Make("a");
    Probe* b = Make("b");
    Frames(1);
    // The second request arrives while the first is being carried out at the end of the frame.
    // Requests must be worked through until none are left, or b would survive this frame.
    a->onDestroy = [&](Probe&) { engine.Destroy(&b->gameObject()); };
    engine.Destroy(&a->gameObject());
    Frames(1);
    EXPECT_EQ(engine.objectCount(), 0u);
}

TEST_F(EngineDestroy, OnDestroyMaySpawnAndTheSpawnLivesOn) {
    Probe* enemy = Make("enemy");
    enemy->onDestroy = [&](Probe&) { Make("wreck"); };
    Frames(1);
    engine.Destroy(&enemy->gameObject());
    // The wreck is created at the end of the first frame, after its Update pass, so the second
    // frame gives it the single Update counted below.
    Frames(2);
    ASSERT_NE(engine.Find("wreck"), nullptr);
    EXPECT_EQ(Count("wreck.Update"), 1);
}

}  // namespace
}  // namespace ry::enginetest
