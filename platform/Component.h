#pragma once
// The component tree: every component may have an owner, which frees it;
// names are identifiers, unique (ASCII case ignored) among the components of
// one owner. Components that keep a pointer to another component learn of
// its destruction through Notification: a component's owner and all the
// owner's components hear of it, and so does every component that asked for
// it with FreeNotification.
//
// The application's forms and data modules are also listed on the screen
// (`Screen()`), the top level of the name look-ups.
#include <string>
#include <string_view>
#include <vector>

namespace zn {

enum class Operation { opInsert, opRemove };

class TComponent {
public:
    explicit TComponent(TComponent* owner = nullptr);
    virtual ~TComponent();
    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;

    TComponent* Owner() const { return owner_; }

    const std::string& Name() const { return name_; }
    // The empty name is allowed. Raises zn::Exception
    // "'<name>' is not a valid component name" for a name that is not an
    // identifier (a letter or "_", then letters, digits or "_") and
    // "A component named <name> already exists" for a name already used by
    // another component of the same owner.
    void SetName(const std::string& name);

    int ComponentCount() const { return static_cast<int>(components_.size()); }
    TComponent* Components(int index) const;
    // The owned component of that name, ASCII case ignored; nullptr when
    // none (or when the name is empty).
    TComponent* FindComponent(std::string_view name) const;

    // Moves `component` into this component's list (from its old owner's).
    void InsertComponent(TComponent* component);
    // Takes `component` out of this component's list; it then has no owner.
    void RemoveComponent(TComponent* component);

    // `component` will hear (Notification with opRemove) when this one is
    // freed, and this one when `component` is.
    void FreeNotification(TComponent* component);
    void RemoveFreeNotification(TComponent* component);

    static bool IsValidIdent(std::string_view name);

protected:
    // Called when `component` joins (opInsert) or leaves (opRemove) the
    // owner of this component, or when a component that this one registered
    // with FreeNotification is freed. Overrides drop their pointers to
    // `component` and then call the inherited notification, which passes it
    // on to the components this one owns.
    virtual void Notification(TComponent* component, Operation operation);

private:
    void ValidateRename(const TComponent* component, const std::string& newName) const;
    void NotifyOwnedComponents(TComponent* component, Operation operation);
    void Unlink(TComponent* component);

    TComponent* owner_ = nullptr;
    std::string name_;
    std::vector<TComponent*> components_;
    std::vector<TComponent*> freeNotifies_;
};

// A container of non-visual components (data sets and the like), listed on
// the screen for as long as it exists.
class TDataModule : public TComponent {
public:
    explicit TDataModule(TComponent* owner = nullptr);
    ~TDataModule() override;
};

// The screen's lists of the application's forms and data modules, in the
// order they were created. A form registers itself when it is created and
// unregisters when it is freed; data modules do so by themselves.
class TScreen {
public:
    int FormCount() const { return static_cast<int>(forms_.size()); }
    TComponent* Forms(int index) const { return forms_.at(static_cast<size_t>(index)); }
    int DataModuleCount() const { return static_cast<int>(dataModules_.size()); }
    TComponent* DataModules(int index) const { return dataModules_.at(static_cast<size_t>(index)); }

    void AddForm(TComponent* form);
    void RemoveForm(TComponent* form);
    void AddDataModule(TComponent* dataModule);
    void RemoveDataModule(TComponent* dataModule);

private:
    std::vector<TComponent*> forms_;
    std::vector<TComponent*> dataModules_;
};

TScreen& Screen();

// The first form, then the first data module, whose name equals `name`
// (ASCII case ignored); nullptr when none.
TComponent* FindGlobalComponent(std::string_view name);

// "Owner.Component": the component owned under the part after the first full
// stop by the top-level form or data module named by the part before it.
// Without a full stop, the top-level component itself. nullptr when either
// part is not found.
TComponent* FindGlobalComponentPath(std::string_view path);

} // namespace zn
