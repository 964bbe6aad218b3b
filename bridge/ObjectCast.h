// expectObject<T>: the object a method was called on, as the class the method
// belongs to. A method can be called through a key whose class the object
// does not have (a key bound to a base class, say), so the cast is checked
// and a wrong object stops the batch with the usual error.
#pragma once

#include "bridge/CommandError.h"
#include "bridge/INativeObject.h"
#include "bridge/TransferStream.h"

#include <string>

// what names the expected class with its article ("a camera").
template <class T> T& expectObject(INativeObject* object, const char* what)
{
    if (T* self = TransferStream::castObject<T>(object)) return *self;
    throw CommandError("object " + std::to_string(object->d_objectId) + " is not " + what);
}

// A method that reads In doubles, hands them to Fn with the object and
// writes the Out doubles Fn produced. What names T as expectObject does.
template <class T, const char* What, std::size_t In, std::size_t Out, void (*Fn)(T&, const double*, double*)>
void doublesMethod(INativeObject* object, TransferStream& stream)
{
    T& self = expectObject<T>(object, What);
    double in[In];
    double out[Out > 0 ? Out : 1];
    stream.readDoubles(in, In);
    Fn(self, in, out);
    stream.writeDoubles(out, Out);
}
