// Test fixture: a plug-in that cannot be loaded (it needs a symbol nothing provides).
extern "C" int velmo_fixture_symbol_that_does_not_exist();
extern "C" __attribute__((visibility("default"))) int Init() { return velmo_fixture_symbol_that_does_not_exist(); }
