#pragma once

// The software OpenGL driver allocates the frame's buffers anew for every
// window size, megabytes each. glibc's allocator raises its threshold for
// giving a block its own mapping to the size of the largest block freed, so
// after the first resize such buffers come from the heap, and the heap keeps
// the space they leave: every resize to a new large size raised the resident
// memory for good (the heap from 16 MB to 60 MB over eight resizes, with the
// live heap flat). A fixed threshold of 1 MiB keeps blocks that large in
// mappings of their own, given back when freed; smaller ones, the frame's
// many short-lived allocations among them, stay in the heap as before.
void keep_large_blocks_out_of_the_heap();
