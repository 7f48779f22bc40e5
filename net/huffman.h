#pragma once
// Adaptive Huffman coding of whole bytes, one symbol per byte, with no table sent
// ahead: coder and decoder grow the same tree as the symbols pass. Every call starts
// from an empty tree, so each compressed message stands on its own.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

class NetBitStream;

class NetHuffmanCoder {
public:
    NetHuffmanCoder();
    ~NetHuffmanCoder();
    NetHuffmanCoder(const NetHuffmanCoder&) = delete;
    NetHuffmanCoder& operator=(const NetHuffmanCoder&) = delete;

    // The program's one coder, made at start-up and destroyed at shut-down.
    static void Create();
    static void Destroy();
    static NetHuffmanCoder* Get();
    // Runs f with the program's coder, or with a temporary one when none was made
    // (the result is the same: the coder keeps nothing between calls).
    static void Use(const std::function<void(NetHuffmanCoder&)>& f);

    // Appends the code of count bytes to out.
    void Encode(const uint8_t* bytes, size_t count, NetBitStream& out);
    // Decodes exactly bitCount bits of in into bytes; false for damaged input (a code
    // cut off, fewer bits in the stream than asked for, or an escape for a byte that
    // already has its leaf). More than maxBytes of output is damaged input too.
    bool Decode(NetBitStream& in, uint32_t bitCount, std::vector<uint8_t>& bytes, size_t maxBytes = SIZE_MAX);

private:
    // Nodes and blocks are kept by index into fixed arrays (0 = none), small enough
    // that the whole tree stays in the nearest cache.
    using Index = uint16_t;
    struct Node {
        uint32_t weight = 0;
        Index left = 0;
        Index right = 0;
        Index parent = 0;
        // Place in the block list of its weight (front = newest); no block at weight 0.
        Index block = 0;
        Index blockPrev = 0;
        Index blockNext = 0;
        uint8_t symbol = 0;
    };
    // The nodes of one weight; the blocks in use form a list ordered by weight, so the
    // block a node moves to on an increment is found next to its own.
    struct Block {
        uint32_t weight = 0;
        Index front = 0;
        Index back = 0;
        Index lower = 0;
        Index higher = 0;
    };
    // A tree holds at most 256 leaves, 255 inner nodes and the escape leaf.
    static constexpr size_t kMaxNodes = 513;

    void StartTree();
    Index NewNode(uint8_t symbol, uint32_t weight);
    Index NewBlock(uint32_t weight, Index below);
    void PushFront(Index node, Index block);
    void Unlink(Index node);
    void Increment(Index node);
    void JoinWeightOne(Index node);
    void Exchange(Index a, Index b);
    void AddSymbol(uint8_t symbol);
    void UpdateFrom(Index node);
    bool IsLeaf(Index node) const { return !mNodes[node].left && !mNodes[node].right; }

    // Storage reused by every call, so a message costs no allocation once the
    // buffers have grown to its size.
    Node mNodes[kMaxNodes + 1];
    size_t mNodeCount = 0;
    Block mBlocks[kMaxNodes + 1];
    Index mFreeBlocks = 0;
    Index mLowest = 0;
    Index mRoot = 0;
    Index mNyt = 0;
    Index mLeaves[256] = {};
    std::vector<uint8_t> mBuffer;
};
