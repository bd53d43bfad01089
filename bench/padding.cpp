// What the linker places before one copy of the worker in the in-process
// benchmarks: a start on a fresh 4096-byte page, then PARITY_COUNT_PADDING
// bytes, so that the copy lies that many bytes further into its page than
// the first copy does.
#define PARITY_COUNT_TEXT(bytes)                                                                   \
    ".pushsection .text\n.balign 4096\n.skip " #bytes ", 0xcc\n.popsection"
#define PARITY_COUNT_PAD(bytes) PARITY_COUNT_TEXT(bytes)
asm(PARITY_COUNT_PAD(PARITY_COUNT_PADDING));
