// Keeps the system's GL driver libraries loaded for the whole test run. The render tests
// open and close many windows; each close unloads Mesa's EGL and software driver, and the
// leak check at exit then reports the driver's own bookkeeping (no longer reachable from an
// unloaded library) as leaks of this program. Loading them once more with RTLD_NODELETE
// keeps them mapped. Libraries that are not there are simply skipped.
#include <dlfcn.h>  // dlopen with RTLD_NODELETE

#include <initializer_list>

namespace {

const bool kPinned = [] {
  for (const char* lib :
       {"libEGL_mesa.so.0", "libgallium_dri.so", "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so"})
    dlopen(lib, RTLD_LAZY | RTLD_NODELETE);
  return true;
}();

}  // namespace
