// Linked into every benchmark program: figures from an unoptimised build
// mislead, so such a build says so before it measures anything.
#include <cstdio>

namespace {
#if !defined(__OPTIMIZE__)
const int warned = [] {
  std::fprintf(stderr,
               "***WARNING*** Vellumark was built without optimisation; timings are not meaningful.\n"
               "***WARNING*** Configure with -DCMAKE_BUILD_TYPE=RelWithDebInfo (the default) or Release.\n");
  return 1;
}();
#endif
}  // namespace
