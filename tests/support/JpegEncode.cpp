/*
 * Compresses a picture with libjpeg into memory, pulling one row at a time from the caller, and
 * returns the finished file as a string.
 */
#include "JpegEncode.h"

#include <stdio.h>
#include <stdlib.h>

#include <vector>

#include <jpeglib.h>

std::string EncodeJpegRows(int width, int height, int components, int quality, bool progressive,
                           const std::function<void(int y, unsigned char* row)>& fillRow)
{
    jpeg_compress_struct info;
    jpeg_error_mgr err;
    info.err = jpeg_std_error(&err);
    jpeg_create_compress(&info);
    unsigned char* out = NULL;
    unsigned long size = 0;
    // With a NULL buffer and size 0 the library allocates the output itself and grows it as
    // needed.
    jpeg_mem_dest(&info, &out, &size);
    info.image_width = width;
    info.image_height = height;
    info.input_components = components;
    info.in_color_space = components == 1 ? JCS_GRAYSCALE : components == 4 ? JCS_CMYK : JCS_RGB;
    // Derives its settings from in_color_space, so that is set before; quality and progression
    // come after, or the defaults would overwrite them.
    jpeg_set_defaults(&info);
    if (quality > 0)
        jpeg_set_quality(&info, quality, TRUE);
    if (progressive)
        jpeg_simple_progression(&info);
    jpeg_start_compress(&info, TRUE);
    std::vector<JSAMPLE> row((size_t)width * components);
    while (info.next_scanline < info.image_height) {
        // The one buffer serves every row: samples fillRow leaves unset keep the previous row's
        // values.
        fillRow((int)info.next_scanline, row.data());
        JSAMPROW rowPointer = row.data();
        jpeg_write_scanlines(&info, &rowPointer, 1);
    }
    jpeg_finish_compress(&info);
    // Copied out first: destroying the compressor does not release this buffer, hence the separate
    // free.
    std::string file((const char*)out, size);
    jpeg_destroy_compress(&info);
    free(out);
    return file;
}
