// kitrun --tool: one program run in the sandbox on files handed in (see tool_run.h).
#pragma once

// Parses the command line (argv[1] is --tool), runs the tool and writes its record.
int tool_main(int argc, char** argv);
