#pragma once
namespace lw::app {

// The game's command line. Returns the process exit code.
int Main(int argc, char** argv);
// Reads the command line as Main does without starting the game: the exit code it would stop
// with (0 after --help or --version, 2 for a line it refuses), or -1 when the game would start.
int CheckCommandLine(int argc, char** argv);

}  // namespace lw::app
