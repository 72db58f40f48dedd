// Test fixture: a library in the plug-in folder that exports no Init.
extern "C" __attribute__((visibility("default"))) int NotAPlugin() { return 1; }
