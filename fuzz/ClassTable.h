// The layout of every Java-driven class's update record and methods, as the
// header comments of their Java faces give them, in a small notation that
// the command generator (CommandGenerator.h) writes from:
//
//   b u8   i i32   u u32   f f32   d f64   s string (a name, or none)
//   n the name of a file to write (from the palette only, or none)
//   [ ... ]   u32 count n, then n times the group
//   ?( ... )  u8 flag, then the group when the flag is not 0
//   z( ... )  u32, then the group when it is not 0
//   s( ... )  a string, then the group when the string is not none
//   R         u8 flag, then four f32 (a colour) when it is not 0; always
//             present in valid records, where the colour may be all that
//             colours what follows
//   X         a grid's coordinate list: u32 count, then that many f64; at
//             least two in valid records, so a grid holds a cell
//   x         u32 grid index of a cell: 0 in valid records (the cell every
//             valid grid holds)
//   Q         the four counted primitive lists of a geometry display
//   a reference to a live object, preferring the kinds named by its letter:
//     c camera  k background  p draw properties  L layout  v viewport
//     m material display  G grid display  T text renderer  P cursor or
//     point tool  M model image display  I image  S model scene  y layer
//     W window surface  K bounds calculator  o anything
//   A<letter>  u32 count, then that many references of that kind
//
// A null record means the class has no update record. Keys are 1 + the
// index here; the entries are in name order, as the registry lists them.
#pragma once

#include <vector>

namespace fuzzing {

struct ClassLayout {
    const char* name;
    const char* record;                // null: no update record
    std::vector<const char*> methods;  // argument layout of each method index
    std::vector<const char*> statics;  // argument layout of each static method
};

// The cursor tool's record, which the point tool's begins with.
#define VISTREL_CURSOR_RECORD "b dd dd dd ddd ddd ffff ffff ffff bbb"
// The model image display's record, which the other two extend.
#define VISTREL_IMAGE_RECORD "b dddddddddd f"

inline const std::vector<ClassLayout>& classTable()
{
    static const std::vector<ClassLayout> table = {
        {"morvane.scene3d.nativebuffered.ARenderSurface", nullptr, {"", ""}, {}},
        {"morvane.scene3d.nativebuffered.AxesScene", "", {"ffff", "ffff", "ffff", "ffff", "s", "c"}, {}},
        {"morvane.scene3d.nativebuffered.BoundsCalculator", nullptr, {"", "", "", "ddd", "dddddd", "Ao"}, {}},
        {"morvane.scene3d.nativebuffered.Camera",
         nullptr,
         {"dddd", "dddd", "dddd", "ddd", "dddd", "ddd", "dddd", "ddd", "dddddd"},
         {}},
        {"morvane.scene3d.nativebuffered.ClearableBackground", "bbb ffff d i", {}, {}},
        {"morvane.scene3d.nativebuffered.ConcreteRenderSurface", nullptr, {"v", "uu"}, {}},
        {"morvane.scene3d.nativebuffered.GenericActor",
         "",
         {"", "", "", "b", "", "i", "[b]", "ffff ddd", "ffff ddd ddd", "ffff ddd ddd ddd ddd ddd",
          "ffff ddd ddd ddd ddd", "", "", "b", "b", "d", "d", "dd", "d"},
         {}},
        {"morvane.scene3d.nativebuffered.IRenderable", nullptr, {}, {}},
        {"morvane.scene3d.nativebuffered.Image", nullptr, {"", "s"}, {}},
        {"morvane.scene3d.nativebuffered.ImageManager", nullptr, {}, {"sI", "I", "s", "s"}},
        {"morvane.scene3d.nativebuffered.Object3D", nullptr, {"K"}, {}},
        {"morvane.scene3d.nativebuffered.OrthoCamera", "ddd ddd ddd dd d dd d", {}, {}},
        {"morvane.scene3d.nativebuffered.PerspectiveCamera", "ddd ddd ddd dd d dd d", {}, {}},
        {"morvane.scene3d.nativebuffered.QuickSaveRestoreLayer", "bbbbb", {"", "", ""}, {}},
        {"morvane.scene3d.nativebuffered.RasterObj", nullptr, {}, {}},
        {"morvane.scene3d.nativebuffered.RenderBuffer", "L uu W", {"v"}, {}},
        {"morvane.scene3d.nativebuffered.RenderFile", "L uu W n", {"nv", "v"}, {}},
        {"morvane.scene3d.nativebuffered.RenderWindow", "L uu", {}, {}},
        {"morvane.scene3d.nativebuffered.Scene", "ck", {}, {}},
        {"morvane.scene3d.nativebuffered.SceneLayout", "uu", {"", "yb", "yub", "y"}, {}},
        {"morvane.scene3d.nativebuffered.TextRenderer", "s ffff u iiii c", {}, {}},
        {"morvane.scene3d.nativebuffered.Viewport", "iiii", {}, {}},
        {"morvane.scene3d.nativebuffered.VirtualRenderSurface", nullptr, {"v", ""}, {}},
        {"morvane.scene3d.nativebuffered.theSceneLayout", "uu", {}, {}},
        {"vestra.mv.ConfigureBGImageDlg.ImageEditor.PointTool", VISTREL_CURSOR_RECORD " dd s c T", {}, {}},
        {"vestra.mv.ConfigureBGImageDlg.ImageEditor.ToolDisplay", "?(cTPPP dddddd b bbb s)", {}, {}},
        {"vestra.mv.CursorTool", VISTREL_CURSOR_RECORD, {}, {}},
        {"vestra.mv.ModelScene", "ckp ?(dddddddddddddddd dddddddddddddddd)", {"Ao", "Ao", "Ao", "Ao", "", "b"}, {}},
        {"vestra.mv.Object3DPicker", "S", {}, {}},
        {"vestra.mv.Origin", "ddd ffff b c", {}, {}},
        {"vestra.mv.SnapToGrid", "d ffff ffff bb c", {}, {}},
        {"vestra.mv.ToolLayer", "P", {}, {}},
        {"vestra.mv.VestraDrawProps", "bbbbb", {}, {}},
        {"vestra.mv.displays.BufferModelImageDisplay", VISTREL_IMAGE_RECORD " I", {}, {}},
        {"vestra.mv.displays.FDSObjRastDisplay", "?(z(bb R [G [m fff [xxx]] ?(m fff [xxx])]))", {"b", "b", "b"}, {}},
        {"vestra.mv.displays.FileModelImageDisplay", VISTREL_IMAGE_RECORD " s", {}, {}},
        {"vestra.mv.displays.FloorDisplay", "M", {}, {}},
        {"vestra.mv.displays.GeomDisplay", "bb fff Q", {"b", "b"}, {}},
        {"vestra.mv.displays.GridDisplay", "p dddddd X X X ?(m [dddddddddddd]) bb ffff ffff c", {}, {}},
        {"vestra.mv.displays.ModelImageDisplay", VISTREL_IMAGE_RECORD, {}, {}},
        {"vestra.mv.displays.PointDisplay", "b ddd ffff f", {}, {}},
        {"vestra.mv.displays.SurfaceDisplay", "ffff s(dd)", {}, {}},
    };
    return table;
}

#undef VISTREL_CURSOR_RECORD
#undef VISTREL_IMAGE_RECORD

// The classes each reference letter prefers, by the end of their names.
inline std::vector<const char*> referenceKinds(char letter)
{
    switch (letter) {
    case 'c':
        return {".OrthoCamera", ".PerspectiveCamera"};
    case 'k':
        return {".ClearableBackground"};
    case 'p':
        return {".VestraDrawProps"};
    case 'L':
        return {".SceneLayout", ".theSceneLayout"};
    case 'v':
        return {".Viewport"};
    case 'm':
        return {".SurfaceDisplay"};
    case 'G':
        return {".GridDisplay"};
    case 'T':
        return {".TextRenderer"};
    case 'P':
        return {".PointTool", ".CursorTool"};
    case 'M':
        return {".ModelImageDisplay", ".BufferModelImageDisplay", ".FileModelImageDisplay"};
    case 'I':
        return {".Image"};
    case 'S':
        return {".ModelScene"};
    case 'y':
        return {".AxesScene", ".Scene", ".ModelScene", ".QuickSaveRestoreLayer", ".ToolLayer", ".ToolDisplay"};
    case 'W':
        return {".RenderWindow"};
    case 'K':
        return {".BoundsCalculator"};
    default:
        return {};
    }
}

}  // namespace fuzzing
