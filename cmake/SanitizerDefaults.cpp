// Default run-time options of the sanitizers, linked into every program of a sanitized
// build. The runtimes look these functions up by name; the environment (ASAN_OPTIONS, ...)
// is applied after them and wins.
extern "C" {

const char* __asan_default_options() {
    return "detect_leaks=1:strict_init_order=1:check_initialization_order=1";
}
const char* __ubsan_default_options() {
    return "print_stacktrace=1:halt_on_error=1";
}
const char* __lsan_default_options() {
    return "suppressions=" TP_LSAN_SUPP;
}
const char* __tsan_default_options() {
    return "halt_on_error=1:second_deadlock_stack=1:suppressions=" TP_TSAN_SUPP;
}

}  // extern "C"
