#include "core/Modifiable.h"

#include <algorithm>

namespace {
std::uint32_t g_stampCounter = 0;  // process-wide; the first stamp is 1
}

Modifiable::Modifiable()
{
    setModified(kAll);
}

void Modifiable::modifying(Modifiable*, std::int32_t) {}

void Modifiable::modified(Modifiable*, std::uint32_t mask)
{
    setModified(mask);
}

// Listeners are walked by index: one that removes itself (or another) while
// being notified shortens the list but never leaves us on a freed element.
void Modifiable::notifyModifying(std::int32_t code)
{
    for (std::size_t i = 0; i < d_listeners.size(); ++i) d_listeners[i]->modifying(this, code);
}

void Modifiable::setModified(std::uint32_t mask)
{
    d_modified = true;
    d_stamp = ++g_stampCounter;
    for (std::size_t i = 0; i < d_listeners.size(); ++i) d_listeners[i]->modified(this, mask);
}

void Modifiable::addListener(IModifiedListener* listener)
{
    d_listeners.push_back(listener);
}

void Modifiable::removeListener(IModifiedListener* listener)
{
    d_listeners.erase(std::remove(d_listeners.begin(), d_listeners.end(), listener), d_listeners.end());
}

std::uint32_t Modifiable::currentStamp()
{
    return g_stampCounter;
}
