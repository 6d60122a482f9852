/*
 * Splits the free space evenly on each axis, with an offset of 0 where none is left.
 */
#include "policy/window_placement.h"

#include <algorithm>

WindowSpot centredInWorkArea(const WorkArea& area, int outerWidth, int outerHeight) {
    return WindowSpot{area.x + std::max(0, (area.width - outerWidth) / 2),
                      area.y + std::max(0, (area.height - outerHeight) / 2)};
}
