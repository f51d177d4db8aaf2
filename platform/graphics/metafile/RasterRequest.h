#pragma once

#include <stdint.h>

// What RasteriseMetafile and its drawing helper (a program of its own, built beside the window's
// painter in the controls room) say to each other over a socket: plain C data, so that neither
// side's C++ run time meets the other's. The helper links Qt and its shared run time; oled2coe
// keeps its own built in, and never loads Qt. The request is followed by the file's bytes, the
// reply (when drawn) by width x height straight-alpha 0xAARRGGBB pixels, rows top to bottom.

#ifdef __cplusplus
extern "C" {
#endif

enum { kRasterProtocolMagic = 0x4F4C5231 /* "OLR1" */ };

struct OledRasterRequest {
    uint32_t magic;
    uint32_t reserved;
    int32_t width;  // the image to draw
    int32_t height;
    // Image pixel = (picture pixel - origin) * scale.
    double originX;
    double originY;
    double scaleX;
    double scaleY;
    uint64_t fileBytes;
};

enum OledRasterStatus {
    kRasterDrawn = 0,
    kRasterBadRequest = 1,
    kRasterBadFile = 2,      // the reader refused the file (the caller read it well)
    kRasterTooMuchWork = 3,  // more drawing in view than a conversion may take
    kRasterNoMemory = 4,
};

struct OledRasterReply {
    uint32_t magic;
    uint32_t status;
    int32_t width;
    int32_t height;
};

// The socket is the helper's descriptor 3; its standard streams are the null device.
enum { kRasterHelperSocket = 3 };

#ifdef __cplusplus
}
#endif
