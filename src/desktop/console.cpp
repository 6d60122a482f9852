#include "platform/console.h"

#include <iostream>

bool writeStandardOutput(const std::string& text) {
    // An earlier failure (the credits into a closed pipe) says nothing about this write.
    std::cout.clear();
    std::cout << text << std::flush;
    return static_cast<bool>(std::cout);
}

void writeStandardError(const std::string& text) {
    std::cerr << text;
}
