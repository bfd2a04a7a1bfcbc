/*
 * Checks how Transforms combine along a parent chain, and how objects and components are found
 * through that hierarchy. Each test starts with its own TestWorld, and the expected positions
 * follow from applying the parent's scale, then its rotation, then its position to the child's
 * local one.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "tests/support/TestWorld.h"

using namespace engine;

namespace {

class HierarchyTest : public ::testing::Test {
  protected:
    velto::test::TestWorld t;
};

TEST_F(HierarchyTest, WorldPositionFollowsParentScaleAndRotation) {
    auto parent = GameObject::Create("p");
    parent->transform().SetLocalPosition({10, 0, 0});
    parent->transform().SetLocalScale({2, 2, 1});
    auto child = GameObject::Create("c", &parent->transform());
    child->transform().SetLocalPosition({1, 1, 0});
    // (1, 1) scaled by 2 is (2, 2), and moved by 10 is (12, 2).
    EXPECT_EQ(child->transform().position(), Vector3(12, 2, 0));
    parent->transform().SetLocalRotation(90);
    // A quarter turn takes the scaled (2, 2) to (-2, 2), hence (8, 2).
    EXPECT_EQ(child->transform().position(), Vector3(8, 2, 0));
    child->transform().SetPosition({10, 4, 0});
    // The way back undoes each step in reverse: (10, 4) less (10, 0) is (0, 4), turned back is (4,
    // 0), halved is (2, 0).
    EXPECT_EQ(child->transform().localPosition(), Vector3(2, 0, 0));
}

TEST_F(HierarchyTest, SetParentKeepsOrKeepsNotTheWorldPosition) {
    auto a = GameObject::Create("a");
    a->transform().SetLocalPosition({5, 5, 0});
    auto b = GameObject::Create("b");
    b->transform().SetLocalPosition({1, 0, 0});
    // Keeping the world position rewrites the local one: (1, 0) - (5, 5) is (-4, -5). With false,
    // below, the local (1, 0) stays and the world position becomes (6, 5).
    b->transform().SetParent(&a->transform(), true);
    EXPECT_EQ(b->transform().position(), Vector3(1, 0, 0));
    EXPECT_EQ(b->transform().localPosition(), Vector3(-4, -5, 0));
    auto c = GameObject::Create("c");
    c->transform().SetLocalPosition({1, 0, 0});
    c->transform().SetParent(&a->transform(), false);
    EXPECT_EQ(c->transform().position(), Vector3(6, 5, 0));
    EXPECT_EQ(a->transform().childCount(), 2);
    EXPECT_EQ(&a->transform().GetChild(1), &c->transform());
    EXPECT_THROW(a->transform().GetChild(2), OutOfRange);
    // c is already a child of a, so this would close a loop in the hierarchy.
    EXPECT_THROW(a->transform().SetParent(&c->transform()), InvalidCast);
}

TEST_F(HierarchyTest, FindByPathAndTag) {
    auto bar = GameObject::Create("UIBar");
    auto settings = GameObject::Create("Settings", &bar->transform());
    auto deep = GameObject::Create("Icon", &settings->transform());
    deep->SetTag("Word");
    EXPECT_EQ(GameObject::Find("UIBar/Settings"), settings);
    EXPECT_EQ(GameObject::Find("UIBar/Settings/Icon"), deep);
    // A bare name matches at any depth, unlike a path.
    EXPECT_EQ(GameObject::Find("Settings"), settings);
    EXPECT_FALSE(GameObject::Find("Settings/Icon"));  // a path starts at a root
    EXPECT_FALSE(GameObject::Find("UIBar/Nope"));
    EXPECT_EQ(GameObject::FindWithTag("Word"), deep);
    settings->SetActive(false);
    EXPECT_FALSE(GameObject::Find("UIBar/Settings"));  // inactive objects are not found
    // The tagged object is itself still active; its inactive parent is enough to hide it.
    EXPECT_FALSE(GameObject::FindWithTag("Word"));
    // This path is relative to bar, so it leaves out bar's own name.
    EXPECT_EQ(bar->transform().Find("Settings/Icon").get(),
              &deep->transform());  // children: inactive too
}

TEST_F(HierarchyTest, ComponentLookupsAndDowncasts) {
    struct Base : Component {};
    struct Derived : Base {};
    auto go = GameObject::Create("a");
    auto child = GameObject::Create("b", &go->transform());
    child->AddComponent<Derived>();
    // Looks at the object's own components only; the child's Derived is found as a Base by the
    // next call.
    EXPECT_FALSE(go->GetComponent<Base>());
    Ref<Base> base = go->GetComponentInChildren<Base>();
    ASSERT_TRUE(base);
    EXPECT_TRUE(base.As<Derived>());
    // The search upwards begins at the object itself, so it gives the child's own Transform and
    // not the parent's. The search downwards also counts its starting object, hence 2.
    EXPECT_EQ(child->GetComponentInParent<Transform>().get(), &child->transform());
    EXPECT_EQ(go->GetComponentsInChildren<Transform>().size(), 2u);
}

TEST_F(HierarchyTest, SiblingOrder) {
    auto p = GameObject::Create("p");
    auto a = GameObject::Create("a", &p->transform());
    auto b = GameObject::Create("b", &p->transform());
    // The order goes from a, b to b, a.
    a->transform().SetAsLastSibling();
    EXPECT_EQ(&p->transform().GetChild(0), &b->transform());
    EXPECT_EQ(a->transform().GetSiblingIndex(), 1);
}

}  // namespace
