/* a frame */
#pragma once
#define F_WIDTH 128
static const unsigned char f[2] = {
    0x01, 0x1FF
};
