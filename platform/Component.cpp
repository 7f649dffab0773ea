/*
 * Keeps the ownership tree and the links between components consistent while they are named, moved
 * and freed. Each relation is stored at both ends: owner_ with components_, and freeNotifies_ in
 * both partners, so either side can undo it. Insertions and removals are announced through
 * Notification, which travels from the owner down through the components it owns. The screen holds
 * plain pointers that it does not own, and global look-ups start from its lists.
 */
#include "platform/Component.h"

#include "platform/Codec.h"
#include "platform/Exception.h"
#include "platform/NumberFormat.h"

#include <algorithm>

namespace zn {

namespace {

void EraseOne(std::vector<TComponent*>& list, const TComponent* item)
{
    // An absent item is no error, so unregistering twice is harmless; a data module does so in its
    // own destructor and again in TComponent's.
    const auto it = std::find(list.begin(), list.end(), item);
    if (it != list.end())
        list.erase(it);
}

bool Contains(const std::vector<TComponent*>& list, const TComponent* item)
{
    return std::find(list.begin(), list.end(), item) != list.end();
}

bool IsLetterOrUnderscore(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }

} // namespace

TComponent::TComponent(TComponent* owner)
{
    // The object is still only a TComponent at this point and has no name, so handlers of the
    // opInsert must not treat it as its derived class.
    if (owner)
        owner->InsertComponent(this);
}

TComponent::~TComponent()
{
    // Leaving the screen first keeps the handlers called below from finding this component by a
    // global name look-up.
    Screen().RemoveForm(this);
    Screen().RemoveDataModule(this);

    // The link is cut at both ends before the partner is called, and the list is read afresh on
    // each turn, so handlers may change it. Derived parts are already destroyed; a handler may
    // compare the pointer but not use it as the derived class.
    while (!freeNotifies_.empty()) {
        TComponent* other = freeNotifies_.back();
        freeNotifies_.pop_back();
        EraseOne(other->freeNotifies_, this);
        other->Notification(this, Operation::opRemove);
    }

    // Owned components go last first; the others hear of each one.
    while (!components_.empty()) {
        TComponent* child = components_.back();
        // Detaching clears the child's owner_, so its destructor does not call back into this
        // list. The notification runs TComponent's version here, as overrides in derived classes
        // no longer apply during this destructor.
        RemoveComponent(child);
        delete child;
    }

    if (owner_)
        owner_->RemoveComponent(this);
}

void TComponent::SetName(const std::string& name)
{
    if (name == name_)
        return;
    if (!name.empty() && !IsValidIdent(name))
        throw Exception("'" + name + "' is not a valid component name");
    // Both checks throw before name_ changes, so a refused name leaves the old one. Without an
    // owner there is nothing to clash with; InsertComponent checks the name later.
    if (owner_)
        owner_->ValidateRename(this, name);
    name_ = name;
}

TComponent* TComponent::Components(int index) const
{
    if (index < 0 || index >= ComponentCount())
        throw Exception("List index out of bounds (" + IntToStr(index) + ")");
    return components_[static_cast<size_t>(index)];
}

TComponent* TComponent::FindComponent(std::string_view name) const
{
    // Unnamed components would otherwise match an empty search.
    if (name.empty())
        return nullptr;
    for (TComponent* c : components_)
        if (SameText(c->name_, name))
            return c;
    return nullptr;
}

void TComponent::InsertComponent(TComponent* component)
{
    if (!component || component->owner_ == this)
        return;
    // Checked before the old owner lets go, so a name clash throws with both lists unchanged.
    ValidateRename(component, component->name_);
    if (component->owner_)
        component->owner_->RemoveComponent(component);
    components_.push_back(component);
    component->owner_ = this;
    // The newcomer is already in the list and therefore hears of its own insertion too.
    Notification(component, Operation::opInsert);
}

void TComponent::RemoveComponent(TComponent* component)
{
    if (!component || component->owner_ != this)
        return;
    EraseOne(components_, component);
    // Detached before the announcement: the component does not hear of its own removal through
    // this owner, and a handler that removes it again returns at the owner test.
    component->owner_ = nullptr;
    Notification(component, Operation::opRemove);
}

void TComponent::FreeNotification(TComponent* component)
{
    if (!component || component == this)
        return;
    // Components of one owner already hear of each other through it.
    if (owner_ && component->owner_ == owner_)
        return;
    // Both ends get one entry at most, however often this is called and from whichever side.
    if (!Contains(freeNotifies_, component))
        freeNotifies_.push_back(component);
    if (!Contains(component->freeNotifies_, this))
        component->freeNotifies_.push_back(this);
}

void TComponent::RemoveFreeNotification(TComponent* component)
{
    if (!component)
        return;
    Unlink(component);
}

bool TComponent::IsValidIdent(std::string_view name)
{
    if (name.empty() || !IsLetterOrUnderscore(name[0]))
        return false;
    for (char c : name.substr(1))
        if (!IsLetterOrUnderscore(c) && !(c >= '0' && c <= '9'))
            return false;
    return true;
}

void TComponent::Notification(TComponent* component, Operation operation)
{
    // Any opRemove ends the link, whether the component is being freed or only leaves its owner.
    if (operation == Operation::opRemove && component)
        Unlink(component);
    NotifyOwnedComponents(component, operation);
}

void TComponent::ValidateRename(const TComponent* component, const std::string& newName) const
{
    if (newName.empty())
        return;
    // The component itself is skipped, so a change of case alone, such as "edit1" to "Edit1", is
    // accepted.
    for (const TComponent* c : components_)
        if (c != component && SameText(c->name_, newName))
            throw Exception("A component named " + newName + " already exists");
}

void TComponent::NotifyOwnedComponents(TComponent* component, Operation operation)
{
    // A handler may free components of this list; walk it from the end and
    // keep the index within what is left.
    int i = ComponentCount() - 1;
    while (i >= 0) {
        // With three components and i at 2, a handler that frees two leaves one: i drops to 1, is
        // out of range and becomes 0. If none are left it becomes -1 and the loop ends.
        components_[static_cast<size_t>(i)]->Notification(component, operation);
        --i;
        if (i >= ComponentCount())
            i = ComponentCount() - 1;
    }
}

void TComponent::Unlink(TComponent* component)
{
    // Links are made and cut in pairs, so finding one end proves the other; without a link,
    // `component` is not dereferenced.
    if (Contains(freeNotifies_, component)) {
        EraseOne(freeNotifies_, component);
        EraseOne(component->freeNotifies_, this);
    }
}

// ---- TDataModule ----

TDataModule::TDataModule(TComponent* owner) : TComponent(owner)
{
    // The name is still empty here, so look-ups by name find the module only after SetName.
    Screen().AddDataModule(this);
}

TDataModule::~TDataModule()
{
    Screen().RemoveDataModule(this);
}

// ---- TScreen ----

void TScreen::AddForm(TComponent* form)
{
    // Adding a listed form again keeps its original place.
    if (form && !Contains(forms_, form))
        forms_.push_back(form);
}

void TScreen::RemoveForm(TComponent* form)
{
    EraseOne(forms_, form);
}

void TScreen::AddDataModule(TComponent* dataModule)
{
    if (dataModule && !Contains(dataModules_, dataModule))
        dataModules_.push_back(dataModule);
}

void TScreen::RemoveDataModule(TComponent* dataModule)
{
    EraseOne(dataModules_, dataModule);
}

TScreen& Screen()
{
    // Never destroyed: components with static lifetime may unregister late.
    static TScreen* screen = new TScreen;
    // The first call creates the screen, so components built during static initialisation can
    // already register.
    return *screen;
}

TComponent* FindGlobalComponent(std::string_view name)
{
    if (name.empty())
        return nullptr;
    const TScreen& screen = Screen();
    for (int i = 0; i < screen.FormCount(); ++i)
        if (SameText(screen.Forms(i)->Name(), name))
            return screen.Forms(i);
    for (int i = 0; i < screen.DataModuleCount(); ++i)
        if (SameText(screen.DataModules(i)->Name(), name))
            return screen.DataModules(i);
    return nullptr;
}

TComponent* FindGlobalComponentPath(std::string_view path)
{
    // "Main.Query1" splits at 4 into "Main" and "Query1". With "A.B.C" the second part is "B.C",
    // which is not an identifier and so matches no component.
    const size_t dot = path.find('.');
    if (dot == std::string_view::npos)
        return FindGlobalComponent(path);
    TComponent* owner = FindGlobalComponent(path.substr(0, dot));
    return owner ? owner->FindComponent(path.substr(dot + 1)) : nullptr;
}

} // namespace zn
