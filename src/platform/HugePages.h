#pragma once
// Large buffers (a listing file read whole, the cells of a grid of 200,000
// rows) ask the kernel for huge pages, so that their first touch costs one
// page fault for every 2 MB instead of one for every 4 KB. On some machines
// (virtual ones above all) a page fault costs tens of microseconds, and
// touching 100 MB page by page takes most of a second. The advice is only
// advice: where the kernel has no transparent huge pages it changes nothing.

#include <QtGlobal>

#include <cstddef>

namespace vb {

// Advises huge pages for the whole 2 MB stretches inside [data, data + bytes)
// that are not yet touched. Buffers of less than a few MB are left alone.
void AdviseHugePages(void* data, qsizetype bytes);

// From this size on a buffer is worth huge pages.
constexpr qsizetype LargeBuffer = 4 * 1024 * 1024;

// A block of `bytes` aligned to a huge page and advised to use them, to be
// let go with std::free; null when there is no memory.
void* AllocateOnHugePages(size_t bytes);

} // namespace vb
