// NameRegistry<T>: shared objects filed by name, so that everything asking
// for a name finds the same object.
//
// Two tables: name -> the objects filed under it, in the order they were
// added; object -> its name. An object has at most one name: adding it under
// another name moves it. Each entry holds one reference to its object (T is
// a RefObject), so an object stays valid while it is filed even after its
// other holders let it go.
#pragma once

#include <algorithm>
#include <string>
#include <unordered_map>
#include <vector>

template <class T> class NameRegistry {
public:
    NameRegistry() = default;
    NameRegistry(const NameRegistry&) = delete;
    NameRegistry& operator=(const NameRegistry&) = delete;
    ~NameRegistry()
    {
        for (auto& entry : d_names) entry.first->unref();
    }

    // Files `object` under `name`; nothing for null or when it is already there.
    void add(const std::string& name, T* object)
    {
        if (!object) return;
        auto found = d_names.find(object);
        if (found != d_names.end()) {
            if (found->second == name) return;
            unlink(object, found->second);
            found->second = name;
        } else {
            object->ref();
            d_names.emplace(object, name);
        }
        d_objects[name].push_back(object);
    }

    // Unfiles `object`; nothing when it is not filed.
    void remove(T* object)
    {
        auto found = d_names.find(object);
        if (found == d_names.end()) return;
        unlink(object, found->second);
        d_names.erase(found);
        object->unref();
    }

    // Unfiles everything under `name`.
    void removeName(const std::string& name)
    {
        auto found = d_objects.find(name);
        if (found == d_objects.end()) return;
        std::vector<T*> objects = std::move(found->second);
        d_objects.erase(found);
        for (T* object : objects) d_names.erase(object);
        for (T* object : objects) object->unref();
    }

    // The first object filed under `name`, or null; no reference is taken.
    T* first(const std::string& name) const
    {
        auto found = d_objects.find(name);
        return found == d_objects.end() ? nullptr : found->second.front();
    }

    // The objects under `name`, oldest first.
    std::vector<T*> objects(const std::string& name) const
    {
        auto found = d_objects.find(name);
        return found == d_objects.end() ? std::vector<T*>() : found->second;
    }

    // The name `object` is filed under, or null.
    const std::string* nameOf(T* object) const
    {
        auto found = d_names.find(object);
        return found == d_names.end() ? nullptr : &found->second;
    }

private:
    // Takes `object` out of the list of `name`, dropping the list when empty.
    void unlink(T* object, const std::string& name)
    {
        auto list = d_objects.find(name);
        if (list == d_objects.end()) return;
        auto& v = list->second;
        v.erase(std::remove(v.begin(), v.end(), object), v.end());
        if (v.empty()) d_objects.erase(list);
    }

    std::unordered_map<std::string, std::vector<T*>> d_objects;  // never holds an empty list
    std::unordered_map<T*, std::string> d_names;
};
