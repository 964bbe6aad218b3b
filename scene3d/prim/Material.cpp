/*
 * Keeps a counted texture reference: construction takes one, and destruction drops it through
 * setTexture.
 */
#include "scene3d/prim/Material.h"

#include "scene3d/image/ITexture.h"

Material::Material(ITexture* texture)
{
    setTexture(texture);
}

Material::~Material()
{
    setTexture(nullptr);
}

void Material::setTexture(ITexture* texture)
{
    RefObject::assign(d_texture, texture);
}
