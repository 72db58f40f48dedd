/*
 * Hands the command line to CVelmoApp::Main and returns its result as the exit code.
 */
#include "app/CVelmoApp.h"

int main(int argc, char** argv) { return CVelmoApp::Main(argc, argv); }
