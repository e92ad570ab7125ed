// Linked into every test program: a closed pipe (a scanner backend's reader, a child program that ended)
// must give an error on that write, never end the test program, as in the programs under test.
#include <csignal>

namespace {

const bool brokenPipesIgnored = [] {
    struct sigaction action {};
    action.sa_handler = SIG_IGN;
    sigemptyset(&action.sa_mask);
    return ::sigaction(SIGPIPE, &action, nullptr) == 0;
}();

} // namespace
