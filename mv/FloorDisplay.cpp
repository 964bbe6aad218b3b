/*
 * Forwards visibility, drawing and bounds to a counted model image display that it listens to, and
 * acts as empty while that display is missing or not visible.
 */
#include "mv/FloorDisplay.h"

#include "mv/ModelImageDisplay.h"

FloorDisplay::~FloorDisplay()
{
    if (d_image) {
        d_image->removeListener(this);
        d_image->unref();
    }
}

void FloorDisplay::setImage(ModelImageDisplay* image)
{
    // Listeners move before assign, because assign may drop the old display's last reference.
    if (image != d_image) {
        if (d_image) d_image->removeListener(this);
        if (image) image->addListener(this);
        RefObject::assign(d_image, image);
    }
    // Marks everything changed even when the same display is passed again, so a new calibration
    // can be pushed this way.
    setModified(kAll);
}

bool FloorDisplay::isVisible() const
{
    return d_image && d_image->isVisible();
}

bool FloorDisplay::render(RenderSurface* surface)
{
    return isVisible() ? d_image->render(surface) : true;
}

bool FloorDisplay::renderBlended(RenderSurface* surface)
{
    return isVisible() ? d_image->renderBlended(surface) : true;
}

BoundsCalculator<double>& FloorDisplay::addBounds(BoundsCalculator<double>& calc)
{
    return isVisible() ? d_image->addBounds(calc) : calc;
}
