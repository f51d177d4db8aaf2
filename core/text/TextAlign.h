#pragma once

// Where each line of a text stands within the panel's width.
enum class TAlign { Left, Centre, Right };
