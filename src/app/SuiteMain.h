#pragma once
// The whole of `suite`'s command line: every command, the window and the help. Exported by the
// program's module (libsuite_window.so) under this unmangled name, which the program looks up.
extern "C" int suiteMain(int argc, char** argv);
