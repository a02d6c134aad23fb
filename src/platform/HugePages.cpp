/*
 * Rounds buffers to 2 MB boundaries, since the advice here covers whole huge pages only.
 */
#include "HugePages.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>

namespace vb {

namespace {
constexpr std::uintptr_t HugePage = 2 * 1024 * 1024;
} // namespace

void AdviseHugePages(void* data, qsizetype bytes) {
    if (!data || bytes < LargeBuffer) return;
    const auto start = reinterpret_cast<std::uintptr_t>(data);
    // Start rounds up and end rounds down: 8 MB starting at address 3 MB gives 4 to 10 MB, so
    // neighbouring memory is left out.
    const std::uintptr_t first = (start + HugePage - 1) & ~(HugePage - 1);
    const std::uintptr_t last = (start + static_cast<std::uintptr_t>(bytes)) & ~(HugePage - 1);
    if (last <= first) return;
    // A kernel without the advice answers EINVAL; the buffer is as good without it.
    (void)::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
}

void* AllocateOnHugePages(size_t bytes) {
    // aligned_alloc wants a multiple of the alignment: 5 MB becomes 6 MB.
    const size_t rounded = (bytes + HugePage - 1) & ~(HugePage - 1);
    void* block = std::aligned_alloc(HugePage, rounded);
    AdviseHugePages(block, static_cast<qsizetype>(rounded));
    return block;
}

} // namespace vb
