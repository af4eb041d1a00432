/*
 * Splits the path at its extension and joins it around "-track".
 */
#include "console/screenshotpath.h"

std::string TrackScreenshotPath(const std::string& path) {
    const size_t slash = path.rfind('/');
    const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const size_t dot = path.rfind('.');
    // In "dir.d/shot" the dot is at 3 and nameStart is 6, so the suffix goes at the end.
    const bool bHasExtension = dot != std::string::npos && dot > nameStart;
    const size_t at = bHasExtension ? dot : path.size();
    return path.substr(0, at) + "-track" + path.substr(at);
}
