// The one-line record the stand-in programs keep: a line appended to "<the program's folder>/Log/<file>".
#pragma once

#include <string>

// Appends line and a newline to the log file, making the Log folder when there is none. The exit status
// for the program: 0 when the line was written, 1 (with the reason on stderr) when it was not.
int AppendToOwnLog(const char* fileName, const std::string& line);
