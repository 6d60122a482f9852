#pragma once

#include <string>

// SDL allocates the whole image a BMP header describes before it reads a pixel, so a few
// damaged bytes can ask for gigabytes. The claim is checked first against what the game can
// use and against what the file holds. Whatever the compression, the image SDL would allocate
// stays under these: 4096 x 4096 pixels take 64 MiB at 32 bits.
constexpr long largestSpriteSide = 16384;
constexpr long long largestSpritePixels = 4096LL * 4096;

// Why the header of the BMP file at path claims an image that cannot be loaded, or an empty
// text when it does not. A file that cannot be read, or a header too short or not a BMP, is
// left to SDL's loader, which rejects it without allocating.
std::string oversizedBmpClaim(const char* path);
