/* a frame */
#pragma once
#define F_WIDTH 128
/* The leading zeros make these octal literals: 010 would mean 8. */
static const unsigned char f[15] = {
    0115, 0312, 030, 045, 060, 0273, 035, 0155, 023, 054, 0336, 0326, 043, 0173, 056
};
