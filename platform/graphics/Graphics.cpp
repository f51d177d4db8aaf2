#include "platform/graphics/Graphics.h"

// placeholder until the readers land
