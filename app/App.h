#pragma once
namespace lw::app {

// The game's command line. Returns the process exit code.
int Main(int argc, char** argv);

}  // namespace lw::app
