/*
 * Defines the test-only native classes and registers them by name through static ClassRegistration
 * objects, which the dispatch tests then bind to keys. TestThing reads a six-double box and a
 * string and has three instance methods. The abstract class has one static method. TestClearLayout
 * reads a color and a depth and clears the surface it is bound to.
 */
#include "TestClasses.h"

#include "bridge/ANativeHeader.h"
#include "bridge/NativeHeader.h"
#include "bridge/NativeManager.h"
#include "scene3d/surface/RenderSurface.h"

#include <GL/gl.h>

int TestThing::s_live = 0;
int TestPlain::s_live = 0;

void TestThing::update(TransferStream& stream)
{
    double b[6];
    stream.readDoubles(b, 6);
    // Every field is read before any is assigned. A short record throws from the stream and leaves
    // the object as it was.
    std::optional<std::string> name = stream.readString();
    d_box = BoundingBox3<double>(b, b + 3);
    d_name = name;
    setModified(kAll);
}

BoundsCalculator<double>& TestThing::addBounds(BoundsCalculator<double>& calc)
{
    calc.addBox(d_box);
    return calc;
}

void TestClearLayout::update(TransferStream& stream)
{
    float c[3];
    stream.readFloats(c, 3);
    double depth = stream.readDouble();
    for (int i = 0; i < 3; ++i) d_color[i] = c[i];
    d_depth = depth;
    setModified(kAll);
}

bool TestClearLayout::bind(RenderSurface* surface)
{
    // d_binds counts only the binds that got past the base class.
    if (!IBindable::bind(surface)) return false;
    ++d_binds;
    if (!surface->setViewport(Viewport(0, 0, static_cast<int>(d_width), static_cast<int>(d_height)))) return false;
    glClearColor(d_color[0], d_color[1], d_color[2], 1.0f);
    glClearDepth(d_depth);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    return true;
}

namespace {
void echo(INativeObject*, TransferStream& s)
{
    // Reads one int and writes it doubled; echo ignores the object.
    s.writeInt(s.readInt() * 2);
}
void nameLength(INativeObject* o, TransferStream& s)
{
    auto* t = TransferStream::castObject<TestThing>(o);
    if (!t) throw CommandError("not a test.Thing");
    // -1 marks an object with no name.
    s.writeInt(t->d_name ? static_cast<std::int32_t>(t->d_name->size()) : -1);
}
void nameBack(INativeObject* o, TransferStream& s)
{
    auto* t = TransferStream::castObject<TestThing>(o);
    if (!t) throw CommandError("not a test.Thing");
    s.writeString(t->d_name.value_or(std::string()));
}
void answer(TransferStream& s)
{
    s.writeInt(42);
}

// A method's position here is its index in a call, so 0 to 2 are valid.
const InstanceMethod s_thingMethods[] = {&echo, &nameLength, &nameBack};
NativeHeader<TestThing> s_thing{MethodTables(s_thingMethods)};
NativeHeader<TestPlain> s_plain;
const StaticMethod s_staticMethods[] = {&answer};
ANativeHeader s_abstract{MethodTables(s_staticMethods)};

ClassRegistration r1("test.Thing", &s_thing);
ClassRegistration r2("test.Plain", &s_plain);
ClassRegistration r3("test.Abstract", &s_abstract);
NativeHeader<TestClearLayout> s_clearLayout;
ClassRegistration r4("test.ClearLayout", &s_clearLayout);
}  // namespace
