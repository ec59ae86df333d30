#pragma once
// Golden pictures: a rendered surface is compared with `dir`/`name`.png per channel with a tolerance, allowing a number
// of outlier pixels (never pixel-exact). With TAVLO_UPDATE_GOLDEN=1 in the environment, or when the PNG is missing, the
// picture is written instead and the check fails so that the new file is looked at.
#include <cairo.h>

#include <string>

// Empty when the picture matches; else why not.
std::string CompareWithGolden(cairo_surface_t* surface, const std::string& dir, const std::string& name, int tolerance,
                              int maxOutliers);
