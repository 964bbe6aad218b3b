#include "bridge/PendingCommand.h"

PendingCommand& PendingCommand::instance()
{
    // Never destroyed: the library's tables live until the process ends.
    static PendingCommand* pending = new PendingCommand;
    return *pending;
}
