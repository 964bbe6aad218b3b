// CommandError: raised inside the bridge when a command cannot be carried out
// (a record that runs past its batch, a dead identifier, an object of the
// wrong class...). Dispatch catches it, stops the batch at that command and
// reports it to Java with the command's position, opcode, class and object.
// It never leaves the library.
#pragma once

#include <stdexcept>
#include <string>

class CommandError : public std::runtime_error {
public:
    explicit CommandError(const std::string& what) : std::runtime_error(what) {}
};
