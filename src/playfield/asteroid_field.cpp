#include "playfield/asteroid_field.h"
