#include "app/main_menu.h"

#include <gtest/gtest.h>
