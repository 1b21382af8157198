// Finding objects and components: creation order, active objects only, paths.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineTestSupport.h"

namespace ry::enginetest {
namespace {

// Adds no behaviour, only a distinct type: a search for Probe must match it through its base,
// while a search for Special must pass over the plain Probes on a and b.
class Special : public Probe {
public:
    using Probe::Probe;
};

class EngineFind : public EngineTest {
protected:
    // Creation order: a, b (inactive), c (child of a), d (under b), e.
    EngineFind() {
        a = Make("a");
        b = Make("b");
        // Done before d is created under b, so d is inactive in the hierarchy from the start
        // although its own flag is never cleared. Switching b back on is therefore enough to make
        // d findable.
        b->gameObject().SetActive(false);
        c = engine.CreateGameObject("c", &a->gameObject())->AddComponent<Special>("c");
        d = engine.CreateGameObject("d", &b->gameObject())->AddComponent<Special>("d");
        e = engine.CreateGameObject("e")->AddComponent<Special>("e");
    }
    Probe* a;
    Probe* b;
    Special* c;
    Special* d;
    Special* e;
};

// Each step changes which objects are active and asks again. With a and c switched off and b and d
// already off, e is the one left.
TEST_F(EngineFind, FindObjectOfTypeTakesTheFirstActiveObjectInCreationOrder) {
    EXPECT_EQ(engine.FindObjectOfType<Probe>(), a);
    EXPECT_EQ(engine.FindObjectOfType<Special>(), c);
    a->gameObject().SetActive(false);  // takes its child c along
    EXPECT_EQ(engine.FindObjectOfType<Probe>(), e);
    EXPECT_EQ(FindObjectOfType<Special>(), e);
    // b and d become active last but were created before e, so they move ahead of it: the order of
    // activation plays no part.
    b->gameObject().SetActive(true);
    EXPECT_EQ(engine.FindObjectOfType<Probe>(), b);
    EXPECT_EQ(engine.FindObjectOfType<Special>(), d);
    // Reparenting does not change creation order.
    e->gameObject().SetParent(nullptr);
    // e was created after d, so a search that walked the tree from its roots would now meet e
    // before its child d. The answer must stay d.
    d->gameObject().SetParent(&e->gameObject());
    EXPECT_EQ(engine.FindObjectOfType<Special>(), d);
}

TEST_F(EngineFind, FindObjectsOfTypeListsActiveObjectsInCreationOrder) {
    // The result lists components, not objects, so e contributes two entries, in the order they
    // were added to it.
    Special* second = e->gameObject().AddComponent<Special>("e2");
    auto all = engine.FindObjectsOfType<Special>();
    EXPECT_EQ(all, (std::vector<Special*>{c, e, second}));
    b->gameObject().SetActive(true);
    EXPECT_EQ(FindObjectsOfType<Special>(), (std::vector<Special*>{c, d, e, second}));
    // The six are a, b, c, d, e and e2: the Specials count as Probes through their base.
    EXPECT_EQ(engine.FindObjectsOfType<Probe>().size(), 6u);
    // Takes the child c along at once. No frame runs before the next search, which must already
    // leave c out.
    engine.DestroyImmediate(&a->gameObject());
    EXPECT_EQ(engine.FindObjectsOfType<Special>(), (std::vector<Special*>{d, e, second}));
}

TEST_F(EngineFind, FindByNameOrPathSeesActiveObjectsOnly) {
    struct Case {
        const char* query;
        const char* expected;  // nullptr: not found
    };
    // A bare name matches at any depth, so "c" finds the child of a, while a query with a slash
    // must match parent and child in turn: "c/a" fails because a is not under c. An empty segment,
    // as in "a/" or "/a", matches nothing, and "b/d" fails because b is inactive.
    const Case cases[] = {{"a", "a"},      {"b", nullptr},   {"c", "c"},       {"d", nullptr},
                          {"a/c", "c"},    {"b/d", nullptr}, {"c/a", nullptr}, {"a/", nullptr},
                          {"/a", nullptr}, {"", nullptr},    {"zz", nullptr},  {"a/c/x", nullptr}};
    for (const Case& k : cases) {
        GameObject* found = engine.Find(k.query);
        if (k.expected)
            EXPECT_TRUE(found && found->name() == k.expected) << k.query;
        else
            EXPECT_EQ(found, nullptr) << k.query;
    }
}

TEST_F(EngineFind, FindTakesTheFirstActiveObjectOfThatName) {
    GameObject* twin1 = engine.CreateGameObject("twin");
    GameObject* twin2 = engine.CreateGameObject("twin", &e->gameObject());
    EXPECT_EQ(engine.Find("twin"), twin1);
    // An inactive first match must not end the search: it has to go on to the younger twin, though
    // that one sits deeper, under e.
    twin1->SetActive(false);
    EXPECT_EQ(Find("twin"), twin2);
}

// The counterpart of Find: inactive objects count, but the path must begin at a root, so the bare
// "c" that Find accepts gives null here.
TEST_F(EngineFind, FindPathIncludesInactiveObjects) {
    EXPECT_EQ(engine.FindPath("b"), &b->gameObject());
    EXPECT_EQ(engine.FindPath("b/d"), &d->gameObject());
    EXPECT_EQ(engine.FindPath("a/c"), &c->gameObject());
    EXPECT_EQ(engine.FindPath("c"), nullptr) << "a path starts at a root";
    EXPECT_EQ(engine.FindPath("b/x"), nullptr);
    // PathOf is the inverse: the text it gives for d is the one that FindPath resolved to d above.
    EXPECT_EQ(Engine::PathOf(d->gameObject()), "b/d");
}

}  // namespace
}  // namespace ry::enginetest

namespace ry::enginetest {
namespace {

// A second base, as a listener interface sits beside Component on some game components.
struct Listener {
    virtual ~Listener() = default;
    int heard = 0;
};
// Reaches Listener by a second base, which lies at another address than the Component part. A
// lookup by Listener has to adjust the pointer, not just reinterpret it.
class Both : public Probe, public Listener {
public:
    using Probe::Probe;
};
// Derives from Component directly, so it counts in a query for Component and must never answer one
// for Probe or Listener.
class Other : public Component {};

// GetComponent remembers what each pair of types answered; the answers must be dynamic_cast's
// whatever order the types are asked in, for bases, for a second base, and across objects.
TEST_F(EngineTest, GetComponentAnswersAsDynamicCastForEveryPairOfTypesInAnyOrder) {
    GameObject* o = engine.CreateGameObject("o");
    Probe* probe = o->AddComponent<Probe>("p");
    Special* special = o->AddComponent<Special>("s");
    Both* both = o->AddComponent<Both>("b");
    Other* other = o->AddComponent<Other>();
    // The first round can meet pairs of types not asked about before; the later rounds repeat the
    // same questions and must get the same answers from what was remembered.
    for (int round = 0; round < 3; ++round) {
        EXPECT_EQ(o->GetComponent<Other>(), other);
        EXPECT_EQ(o->GetComponent<Special>(), special);
        EXPECT_EQ(o->GetComponent<Both>(), both);
        // The static_cast applies the offset of the second base, so a pointer returned without
        // that adjustment would compare unequal.
        EXPECT_EQ(o->GetComponent<Listener>(), static_cast<Listener*>(both));
        // Three components match Probe, and the first one added wins. Asking for the derived types
        // beforehand must not change that.
        EXPECT_EQ(o->GetComponent<Probe>(), probe);
        EXPECT_EQ(o->GetComponents<Probe>(), (std::vector<Probe*>{probe, special, both}));
        EXPECT_EQ(o->GetComponents<Component>().size(), 4u);
        EXPECT_EQ(o->GetComponents<Listener>(), (std::vector<Listener*>{both}));
    }
    // A second object with other contents: what was learnt on o concerns types, and must not make
    // lone appear to hold a Probe.
    GameObject* lone = engine.CreateGameObject("lone");
    lone->AddComponent<Other>();
    EXPECT_EQ(lone->GetComponent<Probe>(), nullptr);
    EXPECT_EQ(lone->GetComponent<Both>(), nullptr);
}

}  // namespace
}  // namespace ry::enginetest
