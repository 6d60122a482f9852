#include "playfield/bonus.h"
