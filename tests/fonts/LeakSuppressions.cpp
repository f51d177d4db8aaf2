// fontconfig loses a little of what it allocates reading its configuration, once a process: not
// a leak of the fonts room, which the tests under the sanitizers would otherwise report as one.
#if defined(__SANITIZE_ADDRESS__)
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
#endif
