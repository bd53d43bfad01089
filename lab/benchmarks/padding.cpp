// What the linker places before one copy of the worker in the in-process
// benchmarks: a start on a fresh 4096-byte page, then LAB_PADDING bytes, so
// that the copy lies that many bytes further into its page than the first
// copy does.
#define LAB_TEXT(directives) ".pushsection .text\n" directives "\n.popsection"
#define LAB_SKIP(bytes) LAB_TEXT(".skip " #bytes ", 0xcc")
#define LAB_PAD(bytes) LAB_SKIP(bytes)
asm(LAB_TEXT(".balign 4096"));
#if LAB_PADDING > 0
asm(LAB_PAD(LAB_PADDING));
#endif
