/*
 * Exercises component ownership, naming rules, removal notifications and lookup by dotted path.
 * The helpers make visible what a test cannot read directly: Counted bumps a caller's counter when
 * it dies, Watcher records opRemove calls, Form lists itself on the screen, and MessageOf turns a
 * thrown Exception into text to compare. The tests build small ownership trees, then rename, move
 * or destroy parts and check what remains. The screen is shared state that outlives a test, so the
 * path test measures form counts against the number it found at its start.
 */
#include "platform/Component.h"

#include "platform/Exception.h"

#include <functional>
#include <gtest/gtest.h>

namespace zn {

namespace {

// Counts its destruction.
class Counted : public TComponent {
public:
    Counted(TComponent* owner, int* destroyed) : TComponent(owner), destroyed_(destroyed) {}
    ~Counted() override { ++*destroyed_; }

private:
    // Not owned, and written in the destructor, so the int must outlive the component.
    int* destroyed_;
};

// Keeps a pointer to another component, as a data source keeps its data set.
class Watcher : public TComponent {
public:
    explicit Watcher(TComponent* owner) : TComponent(owner) {}
    TComponent* target = nullptr;
    int removals = 0;

protected:
    void Notification(TComponent* component, Operation operation) override
    {
        if (operation == Operation::opRemove) {
            ++removals;
            // Removals of other components are counted too, but only the watched one clears the
            // pointer.
            if (component == target)
                target = nullptr;
        }
        TComponent::Notification(component, operation);
    }
};

// A form stand-in: a top-level component listed on the screen.
class Form : public TComponent {
public:
    explicit Form(const std::string& name)
    {
        SetName(name);
        // The destructor has no matching removal; the path test checks that destroying the form is
        // enough to unlist it.
        Screen().AddForm(this);
    }
};

std::string MessageOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const Exception& e) {
        return e.message();
    }
    // Differs from the expected messages, so an action that fails to throw makes the comparison
    // fail. Exceptions of other types are not caught here.
    return "(no exception)";
}

} // namespace

TEST(Component, OwnerFreesWhatItOwns)
{
    int destroyed = 0;
    auto* owner = new TComponent;
    auto* a = new Counted(owner, &destroyed);
    new Counted(owner, &destroyed);
    auto* grandChild = new Counted(a, &destroyed);
    // Only direct children count: grandChild belongs to a, so the owner reports 2 although
    // deleting it destroys 3.
    EXPECT_EQ(owner->ComponentCount(), 2);
    EXPECT_EQ(a->Owner(), owner);
    EXPECT_EQ(grandChild->Owner(), a);
    delete owner;
    EXPECT_EQ(destroyed, 3);
}

TEST(Component, ComponentFreedFirstLeavesItsOwnersList)
{
    // Declared before the owner because locals die in reverse order: the owner frees b at the end
    // of the test, and b still writes to this counter.
    int destroyed = 0;
    TComponent owner;
    auto* a = new Counted(&owner, &destroyed);
    auto* b = new Counted(&owner, &destroyed);
    delete a;
    ASSERT_EQ(owner.ComponentCount(), 1);
    EXPECT_EQ(owner.Components(0), b);
    EXPECT_THROW(owner.Components(1), Exception);
}

TEST(Component, NamesMustBeIdentifiers)
{
    TComponent c;
    for (const char* good : {"Table1", "_x", "a_1", "Z", ""})
        EXPECT_NO_THROW(c.SetName(good)) << good;
    for (const char* bad : {"1abc", "Form1.Table1", "a b", "\xC3\xA0", "a-b", " a"}) {
        EXPECT_EQ(MessageOf([&] { c.SetName(bad); }), "'" + std::string(bad) + "' is not a valid component name");
    }
    // The last accepted name was the empty one, so an empty name here shows that no rejected name
    // was stored.
    EXPECT_EQ(c.Name(), "");
}

TEST(Component, NamesAreUniqueAmongAnOwnersComponents)
{
    TComponent form;
    auto* table = new TComponent(&form);
    table->SetName("Table1");
    auto* other = new TComponent(&form);
    EXPECT_EQ(MessageOf([&] { other->SetName("TABLE1"); }), "A component named TABLE1 already exists");
    EXPECT_EQ(other->Name(), "");
    EXPECT_NO_THROW(table->SetName("TABLE1")); // its own name in another case

    TComponent otherForm;
    auto* sameName = new TComponent(&otherForm);
    EXPECT_NO_THROW(sameName->SetName("Table1")); // another owner
    // Moving it next to the first one would clash.
    EXPECT_THROW(form.InsertComponent(sameName), Exception);
    // A refused move leaves the component with its old owner rather than with none.
    EXPECT_EQ(sameName->Owner(), &otherForm);
}

TEST(Component, FindComponentIgnoresCase)
{
    TComponent form;
    auto* orders = new TComponent(&form);
    orders->SetName("Orders");
    EXPECT_EQ(form.FindComponent("orders"), orders);
    EXPECT_EQ(form.FindComponent("ORDERS"), orders);
    EXPECT_EQ(form.FindComponent("Order"), nullptr);
    EXPECT_EQ(form.FindComponent(""), nullptr);
}

TEST(Component, ComponentsOfOneOwnerHearOfEachOthersDestruction)
{
    TComponent form;
    auto* dataSet = new TComponent(&form);
    auto* source = new Watcher(&form);
    source->target = dataSet;
    // No FreeNotification call is needed here, because both components share an owner.
    delete dataSet;
    EXPECT_EQ(source->target, nullptr);
}

TEST(Component, FreeNotificationReachesComponentsElsewhere)
{
    // A source without owner bound to a data set of a form.
    auto* form = new TComponent;
    auto* dataSet = new TComponent(form);
    Watcher source(nullptr);
    source.target = dataSet;
    dataSet->FreeNotification(&source);
    delete form; // frees the data set with it
    EXPECT_EQ(source.target, nullptr);

    // The link goes both ways: a watcher freed first is not called later.
    auto* dataSet2 = new TComponent;
    auto* watcher2 = new Watcher(nullptr);
    watcher2->target = dataSet2;
    dataSet2->FreeNotification(watcher2);
    // The data set must drop the watcher from its list now, or the next delete would call into
    // freed memory.
    delete watcher2;
    delete dataSet2;

    // A removed notification is not delivered.
    auto* dataSet3 = new TComponent;
    Watcher watcher3(nullptr);
    watcher3.target = dataSet3;
    dataSet3->FreeNotification(&watcher3);
    dataSet3->RemoveFreeNotification(&watcher3);
    delete dataSet3;
    // Checks the count, not target, which still holds the address of the deleted data set and must
    // not be followed.
    EXPECT_EQ(watcher3.removals, 0);
}

TEST(Component, InsertMovesBetweenOwners)
{
    TComponent first;
    TComponent second;
    auto* c = new TComponent(&first);
    // Inserting also takes the component out of its previous owner's list, without a
    // RemoveComponent call first.
    second.InsertComponent(c);
    EXPECT_EQ(c->Owner(), &second);
    EXPECT_EQ(first.ComponentCount(), 0);
    EXPECT_EQ(second.ComponentCount(), 1);
    second.RemoveComponent(c);
    EXPECT_EQ(c->Owner(), nullptr);
    // After RemoveComponent nobody owns it, so the test has to free it.
    delete c;
}

TEST(Component, PathsFindComponentsOfTopLevelFormsAndDataModules)
{
    const int formsBefore = Screen().FormCount();
    {
        Form form1("Form1");
        auto* table1 = new TComponent(&form1);
        table1->SetName("Table1");
        TDataModule dm;
        dm.SetName("DM");
        auto* orders = new TComponent(&dm);
        orders->SetName("Orders");

        EXPECT_EQ(FindGlobalComponentPath("Form1.Table1"), table1);
        EXPECT_EQ(FindGlobalComponentPath("form1.TABLE1"), table1);
        EXPECT_EQ(FindGlobalComponentPath("DM.orders"), orders);
        EXPECT_EQ(FindGlobalComponentPath("Form1"), &form1);
        EXPECT_EQ(FindGlobalComponentPath("Form1.Table9"), nullptr);
        EXPECT_EQ(FindGlobalComponentPath("Form9.Table1"), nullptr);
        EXPECT_EQ(FindGlobalComponentPath(".Table1"), nullptr);
        EXPECT_EQ(FindGlobalComponent("dm"), &dm);
        // Only form1 adds to the count; the data module is found by name but is not a form.
        EXPECT_EQ(Screen().FormCount(), formsBefore + 1);

        // A form wins over a data module of the same name.
        Form shadow("DM");
        EXPECT_EQ(FindGlobalComponent("DM"), &shadow);
    }
    // Freed forms and data modules leave the screen.
    EXPECT_EQ(Screen().FormCount(), formsBefore);
    EXPECT_EQ(FindGlobalComponent("Form1"), nullptr);
    EXPECT_EQ(FindGlobalComponent("DM"), nullptr);
}

} // namespace zn
