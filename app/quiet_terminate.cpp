// What the program does when the C++ run-time must end it (an exception
// that nothing caught, a noexcept broken): it ends at once. The run-time's
// own handler would first print the exception's type name to the standard
// error, which a windowed program does not have, and to name it links in a
// whole C++ name demangler (some 25 KB of the program's size).
#include <cstdlib>

namespace __gnu_cxx {
void __verbose_terminate_handler() {
    std::abort();
}
} // namespace __gnu_cxx
