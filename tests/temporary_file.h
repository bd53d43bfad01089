#ifndef PARITY_COUNT_TESTS_TEMPORARY_FILE_H
#define PARITY_COUNT_TESTS_TEMPORARY_FILE_H

#include <cstdio>

// A temporary file that goes when it is closed, opened for reading and
// writing, in the folder that TMPDIR names (/tmp where it is unset; on
// Windows, the folder that GetTempPath gives). Throws std::runtime_error
// when it cannot be made.
std::FILE *OpenTemporaryFile();

#endif
