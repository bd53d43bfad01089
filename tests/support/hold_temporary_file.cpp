// Holds a temporary file open, as a test does, until it is killed: what a
// test stopped half-way leaves to Wine's server to delete.
#include "temporary_file.h"

#include <windows.h>

#include <cstdio>

int main()
{
    std::FILE *file = OpenTemporaryFile();
    Sleep(INFINITE);
    std::fclose(file);
}
