/*
 * Decodes the background-image editor's calibration layer from its update record into one Content
 * value and applies it with a single setContent call. The class is registered with the bridge
 * under its Java class name.
 */
#include "mv/java/nbImageEditorToolDisplay.h"

#include "bridge/NativeHeader.h"
#include "bridge/NativeManager.h"
#include "bridge/TransferStream.h"
#include "mv/PointTool.h"
#include "scene3d/image/TextRenderer.h"
#include "scene3d/view/Camera.h"

void nbImageEditorToolDisplay::update(TransferStream& stream)
{
    // An inactive record ends here: nothing else follows in the stream, and the current content
    // stays as it is.
    if (!stream.readBool()) return;
    Content c;
    c.camera = stream.readObject<Camera>();
    c.text = stream.readObject<TextRenderer>();
    // Tools are filled in the order A, B, C. A 0 reference, or one to another kind of object,
    // leaves that slot null.
    for (PointTool*& tool : c.tools) tool = stream.readObject<PointTool>();
    for (auto& point : c.points) stream.readDoubles(point, 2);
    c.useAForLine = stream.readBool();
    for (bool& show : c.show) show = stream.readBool();
    c.label = stream.readString();
    setContent(c);
}

namespace {
NativeHeader<nbImageEditorToolDisplay> s_header;
ClassRegistration s_registration("vestra.mv.ConfigureBGImageDlg.ImageEditor.ToolDisplay", &s_header);
}  // namespace
