#pragma once

// Ends the process with the status, the way its platform needs. Each build links its own.
[[noreturn]] void endProcess(int status);
