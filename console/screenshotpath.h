// Where --screenshot writes the Track window beside the main window's picture.
#pragma once

#include <string>

// `path` with "-track" before the extension of its last component: "shot.png" gives
// "shot-track.png", "dir.d/shot" gives "dir.d/shot-track"; a leading dot (".png") is
// no extension.
std::string TrackScreenshotPath(const std::string& path);
