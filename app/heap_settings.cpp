#include "heap_settings.h"

#include <malloc.h>

void keep_large_blocks_out_of_the_heap()
{
    // Setting it also stops glibc from moving it with the blocks freed.
    mallopt(M_MMAP_THRESHOLD, 1024 * 1024);
}
