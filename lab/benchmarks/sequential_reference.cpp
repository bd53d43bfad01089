// The sequential floor for a whole run: the same two counts, one after the
// other on the main thread, and the same line. No OpenMP.
#include "count_every_other.h"
#include "print_result.h"

int main()
{
    int ungerade = 0;
    int gerade = 0;
    count_every_other<0>(12, gerade);
    count_every_other<1>(12, ungerade);
    PrintResult(ungerade, gerade);
    return 0;
}
