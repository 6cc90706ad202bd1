// Leak checker suppressions of the application tests: a death test's child ends through exit() without the text environment's teardown, which is what releases fontconfig's configuration.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
