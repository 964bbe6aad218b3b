// Java methods of morvane.scene3d.nativebuffered.Camera, shared by both
// camera classes. Every argument and result is a double.
//   0 world -> clip (x, y, z, w) -> 4     1 clip -> world (x, y, z, w) -> 4
//   2 world -> window (x, y, z, w) -> 3   3 window -> world (x, y, depth) -> 3
//   4 clip -> window (x, y, z, w) -> 3    5 window -> NDC (x, y, depth) -> 3
//   6 world -> eye (x, y, z, w) -> 4      7 window -> eye (x, y, depth) -> 3
//   8 fit to bounds (min x, y, z, max x, y, z) -> nothing
#include "bridge/ANativeHeader.h"
#include "bridge/NativeManager.h"
#include "bridge/ObjectCast.h"
#include "scene3d/view/Camera.h"

namespace {

constexpr char kCamera[] = "a Camera";

template <std::size_t In, std::size_t Out, void (*Fn)(Camera&, const double*, double*)>
constexpr InstanceMethod kMethod = &doublesMethod<Camera, kCamera, In, Out, Fn>;

void worldToClip(Camera& camera, const double* in, double* out)
{
    camera.transformByViewProjection(out, in);
}

void clipToWorld(Camera& camera, const double* in, double* out)
{
    camera.transformByInverseViewProjection(out, in);
}

void worldToWindow(Camera& camera, const double* in, double* out)
{
    const double point[3] = {in[0] / in[3], in[1] / in[3], in[2] / in[3]};
    camera.worldToWindow(out, point);
}

void windowToWorld(Camera& camera, const double* in, double* out)
{
    camera.windowToWorld(out, in);
}

void clipToWindow(Camera& camera, const double* in, double* out)
{
    const double ndc[3] = {in[0] / in[3], in[1] / in[3], in[2] / in[3]};
    camera.ndcToWindow(out, ndc);
}

void windowToNdc(Camera& camera, const double* in, double* out)
{
    camera.windowToNdc(out, in);
}

void worldToEye(Camera& camera, const double* in, double* out)
{
    camera.transformByView(out, in);
}

void windowToEye(Camera& camera, const double* in, double* out)
{
    double ndc[3];
    camera.windowToNdc(ndc, in);
    camera.unprojectToEye(out, ndc);
}

void fitToBounds(Camera& camera, const double* box, double*)
{
    camera.fitBounds(BoundingBox3<double>(box, box + 3));
}

const InstanceMethod s_methods[] = {
    kMethod<4, 4, &worldToClip>,   kMethod<4, 4, &clipToWorld>,  kMethod<4, 3, &worldToWindow>,
    kMethod<3, 3, &windowToWorld>, kMethod<4, 3, &clipToWindow>, kMethod<3, 3, &windowToNdc>,
    kMethod<4, 4, &worldToEye>,    kMethod<3, 3, &windowToEye>,  kMethod<6, 0, &fitToBounds>};
ANativeHeader s_header{MethodTables(s_methods)};
ClassRegistration s_registration("morvane.scene3d.nativebuffered.Camera", &s_header);

}  // namespace
