// FileModelImageDisplay: a model image display whose picture is named: the
// image filed under that name in the ImageManager, else the file of that
// name. Displays naming the same filed image share it and its textures.
#pragma once

#include "mv/ModelImageDisplay.h"

#include <optional>
#include <string>

class FileModelImageDisplay : public ModelImageDisplay {
public:
    FileModelImageDisplay() = default;
    ~FileModelImageDisplay() override = default;

    // Shows the named picture; none (or a name that gives no image) shows
    // nothing. A file already loaded for the same name is not read again
    // while no image is filed under the name.
    void setFile(const std::optional<std::string>& name);
    const std::optional<std::string>& getFile() const { return d_file; }

private:
    std::optional<std::string> d_file;  // the last name sent
    bool d_loaded = false;              // the image shown was read from d_file
};
