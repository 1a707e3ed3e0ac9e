#ifndef MARBLEGEN_PNG_H
#define MARBLEGEN_PNG_H

#include <cstdint>
#include <string>
#include <vector>

// An 8-bit RGB PNG file of the given pixels (three bytes per pixel, rows top
// to bottom), compressed with zlib; the same pixels always give the same bytes.
std::string EncodePng(int width, int height, const std::vector<uint8_t>& rgb);

#endif
