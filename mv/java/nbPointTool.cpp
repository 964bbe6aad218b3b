/*
 * Reads the cursor tool's shared record, then the point tool's own fields: a 2D point, label,
 * camera and text renderer. It applies the label before the state.
 */
#include "mv/java/nbPointTool.h"

#include "bridge/NativeHeader.h"
#include "bridge/NativeManager.h"
#include "bridge/TransferStream.h"
#include "mv/java/nbCursorTool.h"
#include "scene3d/image/TextRenderer.h"
#include "scene3d/view/Camera.h"

void nbPointTool::update(TransferStream& stream)
{
    // The cursor part leads the record, so readCursorState must run before the point tool's fields
    // are read.
    const State state = readCursorState(stream);
    double point2D[2];
    stream.readDoubles(point2D, 2);
    const std::optional<std::string> label = stream.readString();
    Camera* camera = stream.readObject<Camera>();
    TextRenderer* text = stream.readObject<TextRenderer>();
    // The 2D point is stored with the label but is not drawn.
    setLabel(point2D, label, camera, text);
    setState(state);
}

namespace {
NativeHeader<nbPointTool> s_header;
ClassRegistration s_registration("vestra.mv.ConfigureBGImageDlg.ImageEditor.PointTool", &s_header);
}  // namespace
