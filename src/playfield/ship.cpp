#include "playfield/ship.h"
