// Modifiable: something others can listen to for changes. Every setModified
// takes a fresh stamp from one process-wide counter, so stamps order all
// changes in the process. Listeners are not owned; one added twice is called
// twice. A Modifiable that listens to another passes its changes on.
#pragma once

#include "core/IModifiedListener.h"

#include <cstdint>
#include <vector>

class Modifiable : public IModifiedListener {
public:
    static constexpr std::uint32_t kAll = 0xFFFFFFFFu;

    Modifiable();
    ~Modifiable() override = default;

    void modifying(Modifiable* source, std::int32_t code) override;
    void modified(Modifiable* source, std::uint32_t mask) override;
    virtual void notifyModifying(std::int32_t code);
    virtual void setModified(std::uint32_t mask);

    void addListener(IModifiedListener* listener);
    // Removes every occurrence.
    void removeListener(IModifiedListener* listener);

    std::uint32_t stamp() const { return d_stamp; }
    bool isModified() const { return d_modified; }
    // Called by whoever rebuilt what it derives from this object.
    void clearModified() { d_modified = false; }
    const std::vector<IModifiedListener*>& listeners() const { return d_listeners; }

    // The last stamp handed out (0 before the first change in the process).
    static std::uint32_t currentStamp();

private:
    std::uint32_t d_stamp = 0;
    bool d_modified = false;
    std::vector<IModifiedListener*> d_listeners;  // in the order they were added
};
