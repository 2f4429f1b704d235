#pragma once

namespace korvi {

// Opens /dev/null on each of the standard descriptors 0, 1 and 2 that is closed, so that no file
// or socket opened later takes its number and receives what was meant for the stream. Throws
// Error when /dev/null cannot be opened.
void open_closed_standard_streams();

}  // namespace korvi
