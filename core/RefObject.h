// RefObject: an intrusive reference count. A new object holds one reference,
// its creator's; dropping the last one destroys the object.
#pragma once

class RefObject {
public:
    RefObject() = default;
    RefObject(const RefObject&) = delete;
    RefObject& operator=(const RefObject&) = delete;
    virtual ~RefObject() = default;

    void ref() { ++d_refCount; }
    // Drops one reference; destroys the object when none is left.
    void unref()
    {
        if (--d_refCount < 1) delete this;
    }
    int refCount() const { return d_refCount; }

    // Replaces a held reference: takes the new one, drops the old one. Setting
    // the same object again changes nothing.
    template <class T> static void assign(T*& slot, T* value)
    {
        if (slot == value) return;
        if (value) value->ref();
        T* old = slot;
        slot = value;
        if (old) old->unref();
    }

private:
    int d_refCount = 1;
};
