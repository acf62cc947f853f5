// What every console tool does first, before it opens any file.
#pragma once

// Standard input, output and error that were closed get /dev/null in their place, opened the
// other way round (input for writing, output for reading): they still fail as a closed stream
// fails, but the next file opened cannot take their number, where a report or a diagnostic
// would land in it. A write past the file size limit then fails as a write, instead of ending
// the tool before it can say so and tidy up. Nothing to do on Windows.
void start_console_tool();
