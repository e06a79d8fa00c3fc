/*
 * Hands the command line to the application and returns its result as the exit status.
 */
#include "App.h"

int main(int argc, char** argv) { return lw::app::Main(argc, argv); }
