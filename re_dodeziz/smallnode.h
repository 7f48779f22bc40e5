#pragma once
// Node room for the linked containers (list, tree, map tree): one block from the
// small-block allocator with the node's values built in it, handed back when
// building them throws.

#include "re_dodeziz/error.h"
#include "re_dodeziz/memory.h"

namespace bl {

// construct(node) builds the node's values; the node's links are the caller's. No
// room: BLError "Out of memory" from module at line.
template <typename Node, typename Construct>
Node* NewSmallNode(const char* module, int line, Construct&& construct) {
    void* raw = bl::SmallTryAlloc(sizeof(Node));
    if (!raw) BLThrow("Out of memory", BLError::kOutOfMemory, module, line);
    Node* n = static_cast<Node*>(raw);
    try {
        construct(n);
    } catch (...) {
        bl::SmallFree(raw, sizeof(Node));
        throw;
    }
    return n;
}

} // namespace bl
