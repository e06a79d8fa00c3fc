// Mesa's software rasteriser and the LLVM it compiles shaders with keep a few small blocks for
// the life of the process; LeakSanitizer would call them leaks of ours in the sanitizer build.
// Only their libraries are named here. Mesa unloads its driver at exit, before the leak check,
// which would leave those blocks without a library name: under the sanitizer the game and its
// tests hold the driver (and LLVM) loaded for good, so that the names stay known. Compiled into
// every executable of the sanitizer build, and only there.
#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>

#include <initializer_list>

namespace {
struct KeepMesaLoaded {
    KeepMesaLoaded() {
        for (const char* lib : {"/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", "libLLVM-15.so.1", "libEGL_mesa.so.0",
                                "libGLX_mesa.so.0", "libglapi.so.0"})
            dlopen(lib, RTLD_LAZY | RTLD_NODELETE);
    }
} keepMesaLoaded;
}  // namespace
#endif

extern "C" const char* __lsan_default_suppressions() {
    return "leak:libLLVM\n"
           "leak:swrast_dri.so\n"
           "leak:libgallium\n"
           "leak:libEGL_mesa.so\n"
           "leak:libGLX_mesa.so\n"
           "leak:libglapi.so\n";
}
