#ifndef MARBLEGEN_PNG_H
#define MARBLEGEN_PNG_H

#include <cstdint>
#include <string>
#include <vector>

// An 8-bit PNG file of the given pixels (rows top to bottom; three bytes per
// pixel for RGB, four with straight alpha for RGBA), compressed with zlib;
// the same pixels always give the same bytes.
std::string EncodePng(int width, int height, const std::vector<uint8_t>& rgb);
std::string EncodePngWithAlpha(int width, int height, const std::vector<uint8_t>& rgba);

#endif
