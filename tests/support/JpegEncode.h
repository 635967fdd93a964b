// JPEG files made by the library's encoder for tests, from rows the caller fills.
#pragma once

#include <functional>
#include <string>

// Encodes a picture of the given components (1 grey, 3 RGB, 4 CMYK); fillRow fills row y with
// width * components samples. A quality of 0 keeps the encoder's default.
std::string EncodeJpegRows(int width, int height, int components, int quality, bool progressive,
                           const std::function<void(int y, unsigned char* row)>& fillRow);
