#ifndef PARITY_COUNT_TEMPORARY_FILE_H
#define PARITY_COUNT_TEMPORARY_FILE_H

#include <cstdio>

// A temporary file that goes when it is closed, opened for reading and
// writing, in the folder that TMPDIR names (/tmp where it is unset; on
// Windows, the folder that GetTempPath gives). Throws std::runtime_error,
// naming the folder, when it cannot be made or written to (a full file
// system), so that no test reports an empty output that was never written.
std::FILE *OpenTemporaryFile();

#endif
