/*
 * Assembles the axes inset: an AxesCamera following a main camera, an AxesBackground, and a
 * TextRenderer for the X, Y and Z labels. bind draws the axis triad and cube outline from a
 * display list recorded on first use, then the labels, which are drawn on every bind outside the
 * list. The list follows the context group as the background's does: onBind and prepare move it
 * and release deletes it. The axis, outline and label colour setters clear d_listCompiled and mark
 * the scene modified, so the next bind records the triad again.
 */
#include "scene3d/view/AxesScene.h"

#include "scene3d/view/AxesBackground.h"
#include "scene3d/view/AxesCamera.h"
#include "scene3d/surface/RenderSurface.h"
#include "scene3d/gl/SharedContext.h"
#include "scene3d/image/TextRenderer.h"

#include <GL/gl.h>

AxesScene::AxesScene(Camera* mainCamera)
{
    auto* camera = new AxesCamera(mainCamera);
    setCamera(camera);
    camera->unref();
    auto* background = new AxesBackground;
    setBackground(background);
    background->unref();

    d_textRenderer = new TextRenderer;
    d_textRenderer->addListener(this);
    // The labels are placed with the inset's own camera, not the main one.
    d_textRenderer->setCamera(d_camera);
    const float black[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    // An empty font path with opaque black at kLabelPointSize.
    d_textRenderer->setFont(std::string(), black, kLabelPointSize);
}

AxesScene::~AxesScene()
{
    // The listener is removed before the reference is dropped.
    d_textRenderer->removeListener(this);
    d_textRenderer->unref();
}

AxesCamera* AxesScene::axesCamera() const
{
    // Null when a camera of another type has been set.
    return dynamic_cast<AxesCamera*>(d_camera);
}

bool AxesScene::bind(RenderSurface* surface)
{
    if (!Scene::bind(surface)) return false;
    AxesCamera* camera = axesCamera();
    // Without a main camera, neither the triad nor the labels are drawn; only what Scene::bind
    // drew remains.
    if (!camera || !camera->getMainCamera()) return true;

    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    if (!d_list.exists()) {
        drawTriad();
    } else if (d_listCompiled) {
        glCallList(d_list.d_listId);
    } else {
        glNewList(d_list.d_listId, GL_COMPILE_AND_EXECUTE);
        drawTriad();
        glEndList();
        d_listCompiled = true;
    }
    // Labels go through the text renderer's begin and end on each bind and are never recorded into
    // the list.
    drawLabels(surface);
    return true;
}

void AxesScene::onBind(SharedContext* context)
{
    if (context && d_list.exists() && d_list.d_context == context && context->hasResource(&d_list)) return;
    d_list.release(d_list.d_context);
    d_listCompiled = false;
    if (context) d_list.create(context);
}

void AxesScene::prepare(RenderSurface* surface)
{
    if (surface) onBind(surface->getSharedContext());
}

void AxesScene::release(SharedContext* context)
{
    if (context && d_list.d_context == context) {
        d_list.release(context);
        d_listCompiled = false;
    }
    Scene::release(context);
}

void AxesScene::setAxisColor(const float rgba[4])
{
    for (int i = 0; i < 4; ++i) d_axisColor[i] = rgba[i];
    d_listCompiled = false;
    // The recorded list holds the old colour, so it must be recorded again; setModified marks the
    // scene out of date.
    setModified(kAll);
}

void AxesScene::setOutlineColor(const float rgba[4])
{
    for (int i = 0; i < 4; ++i) d_outlineColor[i] = rgba[i];
    d_listCompiled = false;
    setModified(kAll);
}

void AxesScene::setLabelColor(const float rgba[4])
{
    d_textRenderer->setColor(rgba);
    d_listCompiled = false;
    setModified(kAll);
}

void AxesScene::setBackgroundColor(const float rgba[4])
{
    // The background clears its own list when its colour changes.
    if (d_background) d_background->setColor(rgba);
}

void AxesScene::setFont(const std::string& path)
{
    d_textRenderer->setFontPath(path);
}

void AxesScene::setMainCamera(Camera* camera)
{
    if (AxesCamera* axes = axesCamera()) axes->setMainCamera(camera);
}

void AxesScene::drawTriad() const
{
    // Culling off shows the arrowheads from both sides; lighting and texturing off keep them in
    // the flat axis colour.
    glDisable(GL_CULL_FACE);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glLineWidth(1.0f);

    glColor4fv(d_axisColor);
    glBegin(GL_LINES);
    glVertex3d(0, 0, 0);
    glVertex3d(1, 0, 0);
    glVertex3d(0, 0, 0);
    glVertex3d(0, 1, 0);
    glVertex3d(0, 0, 0);
    glVertex3d(0, 0, 1);
    glEnd();

    // Arrowheads from 0.8 to the tip, 0.05 wide on either side, each two
    // crossed triangles closed by a quad at the base.
    static const double kHeads[6][3][3] = {
        {{1, 0, 0}, {0.8, 0.05, 0}, {0.8, -0.05, 0}}, {{1, 0, 0}, {0.8, 0, 0.05}, {0.8, 0, -0.05}},
        {{0, 1, 0}, {0, 0.8, 0.05}, {0, 0.8, -0.05}}, {{-0.05, 0.8, 0}, {0.05, 0.8, 0}, {0, 1, 0}},
        {{0, 0, 1}, {0, 0.05, 0.8}, {0, -0.05, 0.8}}, {{0, 0, 1}, {-0.05, 0, 0.8}, {0.05, 0, 0.8}},
    };
    // Each quad joins the four base corners of one axis's two crossed triangles at 0.8.
    static const double kBases[3][4][3] = {
        {{0.8, 0.05, 0}, {0.8, 0, 0.05}, {0.8, -0.05, 0}, {0.8, 0, -0.05}},
        {{0, 0.8, 0.05}, {-0.05, 0.8, 0}, {0, 0.8, -0.05}, {0.05, 0.8, 0}},
        {{0, 0.05, 0.8}, {-0.05, 0, 0.8}, {0, -0.05, 0.8}, {0.05, 0, 0.8}},
    };
    glBegin(GL_TRIANGLES);
    for (const auto& triangle : kHeads)
        for (const auto& v : triangle) glVertex3dv(v);
    glEnd();
    glBegin(GL_QUADS);
    for (const auto& quad : kBases)
        for (const auto& v : quad) glVertex3dv(v);
    glEnd();

    // The nine cube edges that do not touch the origin.
    static const double kEdges[9][2][3] = {
        {{1, 1, 1}, {1, 1, 0}}, {{1, 1, 1}, {0, 1, 1}}, {{1, 1, 1}, {1, 0, 1}},
        {{1, 1, 0}, {1, 0, 0}}, {{1, 1, 0}, {0, 1, 0}}, {{0, 0, 1}, {0, 1, 1}},
        {{0, 0, 1}, {1, 0, 1}}, {{0, 1, 1}, {0, 1, 0}}, {{1, 0, 1}, {1, 0, 0}},
    };
    // The outline takes its own colour; the axes and heads above keep d_axisColor.
    glColor4fv(d_outlineColor);
    glBegin(GL_LINES);
    for (const auto& edge : kEdges)
        for (const auto& v : edge) glVertex3dv(v);
    glEnd();
}

void AxesScene::drawLabels(RenderSurface* surface)
{
    // When begin fails, no label is drawn and end is not called.
    if (!d_textRenderer->begin(surface)) return;
    static const struct {
        const char* text;
        double at[3];
    } kLabels[3] = {{"X", {1.1, 0, 0}}, {"Y", {0, 1.1, 0}}, {"Z", {0, 0, 1.1}}};
    for (const auto& label : kLabels) {
        d_textRenderer->setWorldPosition(label.at[0], label.at[1], label.at[2]);
        d_textRenderer->drawText(label.text);
    }
    d_textRenderer->end();
}
