/* a frame */
#pragma once
#define F_WIDTH 128
/* Sixteen plain decimal literals, as many as the declared bound. */
static const unsigned char f[16] = {
    165, 77, 202, 24, 37, 48, 187, 29, 109, 19, 44, 222, 214, 35, 123, 46
};
