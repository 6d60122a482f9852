// A broken OpenGL driver for the present-path tests: Mesa loads it by its name from
// LIBGL_DRIVERS_PATH, and its constructor runs at once, before any of its functions is asked for.
#include <csignal>
#include <unistd.h>

namespace {

__attribute__((constructor)) void misbehave() {
#if defined(FAKE_GL_HANG)
    for (;;) {
        pause();
    }
#elif defined(FAKE_GL_CRASH)
    std::raise(SIGSEGV);
#endif
}

} // namespace
