// What the linker places before one copy of the worker in the in-process
// benchmarks: a start on a fresh 4096-byte page, then LAB_PADDING
// bytes, so that the copy lies that many bytes further into its page than
// the first copy does.
#define LAB_TEXT(bytes) ".pushsection .text\n.balign 4096\n.skip " #bytes ", 0xcc\n.popsection"
#define LAB_PAD(bytes) LAB_TEXT(bytes)
asm(LAB_PAD(LAB_PADDING));
