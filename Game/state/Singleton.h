// Base of the program's on-demand manager singletons.
//
// The global instance pointer is set when the instance is created (only if none exists)
// and cleared when it is destroyed; a destroyed mark keeps an instance from being
// deleted twice. Header-only, so classes of every library can derive from it.
#pragma once

template <class T>
class ESingleton {
public:
    virtual ~ESingleton() {
        if (s_base == this) {
            s_instance = nullptr;
            s_base = nullptr;
        }
    }

    static T* GetInstance() { return s_instance; }
    // Creates the instance when none exists; returns the one instance.
    static T* CreateInstance() {
        if (!s_instance) {
            s_instance = new T();
            s_base = s_instance;
        }
        return s_instance;
    }
    // Marks the instance destroyed, clears the pointer, then deletes it, once.
    static void DestroyInstance() {
        T* instance = s_instance;
        if (!instance || instance->mDestroyed) return;
        instance->mDestroyed = true;
        s_instance = nullptr;
        s_base = nullptr;
        delete instance;
    }
    bool IsDestroyed() const { return mDestroyed; }

protected:
    ESingleton() = default;
    ESingleton(const ESingleton&) = delete;
    ESingleton& operator=(const ESingleton&) = delete;

private:
    bool mDestroyed = false;
    inline static T* s_instance = nullptr;
    // The same instance seen as this base, so that the destructor can recognise it
    // without casting a half-destroyed object down.
    inline static ESingleton* s_base = nullptr;
};
