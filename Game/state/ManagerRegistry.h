// The manager singletons that game initialisation creates and the game's shut-down
// destroys, each in its fixed order. A subsystem joins by installing the create and
// destroy operations of its manager under the manager's name.
#pragma once

#include <functional>
#include <string>
#include <vector>

class ManagerRegistry {
public:
    using Operation = std::function<void()>;

    // The managers in the order they are created at start-up.
    static const std::vector<std::string>& CreationOrder();
    // The same managers in the order they are destroyed at shut-down.
    static const std::vector<std::string>& DestructionOrder();

    // Installs the operations of a named manager; false for a name outside the lists.
    bool Install(const std::string& name, Operation create, Operation destroy);
    bool IsInstalled(const std::string& name) const;
    // Names of the managers nobody has installed yet.
    std::vector<std::string> MissingManagers() const;

    // Creates every installed manager not yet created, in creation order.
    void CreateAll();
    // Destroys every created manager once, in destruction order.
    void DestroyAll();
    bool IsCreated(const std::string& name) const;

private:
    struct Slot {
        std::string name;
        Operation create;
        Operation destroy;
        bool created = false;
    };
    Slot* Find(const std::string& name);
    const Slot* Find(const std::string& name) const;

    std::vector<Slot> mSlots;
};
