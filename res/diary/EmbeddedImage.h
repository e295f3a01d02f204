#pragma once

#include <cstddef>

// An image compiled in as pixels (made at build time by tools/embedimages from the image file
// of the resource path it is named by): width x height words, each 0xAARRGGBB with the colour
// premultiplied by the alpha (QImage::Format_ARGB32_Premultiplied), row by row.
struct EmbeddedImage {
    const char* path;
    int width;
    int height;
    const unsigned int* pixels;
};

extern const EmbeddedImage kEmbeddedImages[];
extern const std::size_t kEmbeddedImageCount;
