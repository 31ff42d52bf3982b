#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "testkit/Harness.h"

using namespace engine;

namespace {

class Pointer : public Component {
public:
    Ref<GameObject> target;
};

}  // namespace

// A template with siblings that have children of their own: every reference of the copy must lead
// to the copy of the object it led to in the template.
TEST(InstantiateReferences, LeadToTheMatchingCopiesInWideAndDeepHierarchies) {
    testkit::Harness harness;
    Runtime& runtime = harness.runtime();
    GameObject* root = runtime.CreateTemplate("Root");
    GameObject* a = runtime.CreateObject("A", &root->transform());
    GameObject* a1 = runtime.CreateObject("A1", &a->transform());
    GameObject* b = runtime.CreateObject("B", &root->transform());
    GameObject* b1 = runtime.CreateObject("B1", &b->transform());
    for (GameObject* from : {root, a, a1, b, b1}) from->AddComponent<Pointer>();
    root->GetComponent<Pointer>()->target = b1;
    a->GetComponent<Pointer>()->target = b;
    a1->GetComponent<Pointer>()->target = a1;
    b->GetComponent<Pointer>()->target = a1;
    b1->GetComponent<Pointer>()->target = root;

    GameObject* copy = Instantiate(*root);
    Transform& t = copy->transform();
    GameObject* ca = &t.Find("A")->gameObject();
    GameObject* ca1 = &t.Find("A/A1")->gameObject();
    GameObject* cb = &t.Find("B")->gameObject();
    GameObject* cb1 = &t.Find("B/B1")->gameObject();
    EXPECT_EQ(copy->GetComponent<Pointer>()->target.Get(), cb1);
    EXPECT_EQ(ca->GetComponent<Pointer>()->target.Get(), cb);
    EXPECT_EQ(ca1->GetComponent<Pointer>()->target.Get(), ca1);
    EXPECT_EQ(cb->GetComponent<Pointer>()->target.Get(), ca1);
    EXPECT_EQ(cb1->GetComponent<Pointer>()->target.Get(), copy);
    // Components sit on the copies of their own objects.
    EXPECT_EQ(&ca1->GetComponent<Pointer>()->gameObject(), ca1);
    EXPECT_EQ(&cb->GetComponent<Pointer>()->gameObject(), cb);
}
