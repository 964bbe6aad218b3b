// PrimTreeDrawProps: the draw modes of a primitive tree. The first two flags
// are settings; the other three are working flags that the tree's level
// handlers set on a per-render copy to choose which vertex attributes are
// sent. Every change is announced with setModified.
#pragma once

#include "core/Modifiable.h"
#include "core/RefObject.h"

#include <cstdint>

class PrimTreeDrawProps : public RefObject, public Modifiable {
public:
    PrimTreeDrawProps() = default;
    ~PrimTreeDrawProps() override = default;

    // Copies the five flags, then setModified(all).
    virtual void copyFrom(const PrimTreeDrawProps& other);
    // A new object of the same class with defaults, count 1.
    virtual PrimTreeDrawProps* create() const;

    bool getTextures() const { return d_textures != 0; }
    bool getColors() const { return d_colors != 0; }
    bool getUseColors() const { return d_useColors != 0; }
    bool getUseTexCoords() const { return d_useTexCoords != 0; }
    bool getUseNormals() const { return d_useNormals != 0; }

    // Each notifies when the value changes.
    void setTextures(bool on) { setFlag(d_textures, on); }
    void setColors(bool on) { setFlag(d_colors, on); }
    void setUseColors(bool on) { setFlag(d_useColors, on); }
    void setUseTexCoords(bool on) { setFlag(d_useTexCoords, on); }
    void setUseNormals(bool on) { setFlag(d_useNormals, on); }

protected:
    void setFlag(std::uint8_t& flag, bool on);

    std::uint8_t d_textures = 1;      // textured groups are drawn with their texture
    std::uint8_t d_colors = 1;        // untextured groups are drawn with per-vertex colours
    std::uint8_t d_useColors = 1;     // working: send colours
    std::uint8_t d_useTexCoords = 0;  // working: send texture coordinates
    std::uint8_t d_useNormals = 1;    // working: send normals (lit drawing)
};
