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
    // cut off, or fewer bits in the stream than asked for).
    // More than maxBytes of output is damaged input too.
    bool Decode(NetBitStream& in, uint32_t bitCount, std::vector<uint8_t>& bytes, size_t maxBytes = SIZE_MAX);

private:
    struct Block;
    struct Node {
        uint8_t symbol = 0;
        uint32_t weight = 0;
        Node* left = nullptr;
        Node* right = nullptr;
        Node* parent = nullptr;
        // Place in the block list of its weight (front = newest); no block at weight 0.
        Block* block = nullptr;
        Node* blockPrev = nullptr;
        Node* blockNext = nullptr;
        bool IsLeaf() const { return !left && !right; }
    };
    // The nodes of one weight; the blocks in use form a list ordered by weight, so the
    // block a node moves to on an increment is found next to its own.
    struct Block {
        uint32_t weight = 0;
        Node* front = nullptr;
        Node* back = nullptr;
        Block* lower = nullptr;
        Block* higher = nullptr;
    };
    // A tree holds at most 256 leaves, 255 inner nodes and the escape leaf.
    static constexpr size_t kMaxNodes = 513;

    void StartTree();
    Node* NewNode(uint8_t symbol, uint32_t weight);
    Block* NewBlock(uint32_t weight, Block* below);
    void PushFront(Node* node, Block* block);
    void Unlink(Node* node);
    void Increment(Node* node);
    void JoinWeightOne(Node* node);
    void Exchange(Node* a, Node* b);
    void AddSymbol(uint8_t symbol);
    void UpdateFrom(Node* node);

    // Storage reused by every call, so a message costs no allocation once the
    // buffers have grown to its size.
    Node mNodes[kMaxNodes];
    size_t mNodeCount = 0;
    Block mBlocks[kMaxNodes];
    Block* mFreeBlocks = nullptr;
    Block* mLowest = nullptr;
    Node* mRoot = nullptr;
    Node* mNyt = nullptr;
    Node* mLeaves[256] = {};
    std::vector<uint8_t> mBuffer;
};
