#include "net/huffman.h"

#include "net/bitstream.h"

#include <algorithm>
#include <utility>

namespace {

NetHuffmanCoder* gCoder = nullptr;

// The longest code: a path through every inner node.
constexpr size_t kMaxDepth = 1024;

// Bits gathered in a word and stored a byte at a time, the first bit at the top of
// each byte (the stream's own layout).
class BitWriter {
public:
    explicit BitWriter(std::vector<uint8_t>& bytes) : mBytes(bytes) { mBytes.clear(); }
    void Put(uint32_t value, uint32_t n) { // n <= 24
        mWord = (mWord << n) | (value & ((1u << n) - 1));
        mPending += n;
        mBits += n;
        while (mPending >= 8) {
            mPending -= 8;
            mBytes.push_back(uint8_t(mWord >> mPending));
        }
    }
    // The bytes, the last one filled from its top bit; returns the bit count.
    uint64_t Finish() {
        if (mPending > 0) mBytes.push_back(uint8_t(mWord << (8 - mPending)));
        mPending = 0;
        return mBits;
    }

private:
    std::vector<uint8_t>& mBytes;
    uint64_t mWord = 0;
    uint32_t mPending = 0;
    uint64_t mBits = 0;
};

} // namespace

NetHuffmanCoder::NetHuffmanCoder() = default;

NetHuffmanCoder::~NetHuffmanCoder() = default;

void NetHuffmanCoder::Create() {
    if (!gCoder) gCoder = new NetHuffmanCoder();
}

void NetHuffmanCoder::Destroy() {
    delete gCoder;
    gCoder = nullptr;
}

NetHuffmanCoder* NetHuffmanCoder::Get() {
    return gCoder;
}

void NetHuffmanCoder::Use(const std::function<void(NetHuffmanCoder&)>& f) {
    if (gCoder) {
        f(*gCoder);
    } else {
        NetHuffmanCoder temporary;
        f(temporary);
    }
}

NetHuffmanCoder::Node* NetHuffmanCoder::NewNode(uint8_t symbol, uint32_t weight) {
    Node* node = &mNodes[mNodeCount++];
    *node = Node{};
    node->symbol = symbol;
    node->weight = weight;
    return node;
}

NetHuffmanCoder::Block* NetHuffmanCoder::NewBlock(uint32_t weight, Block* below) {
    Block* block = mFreeBlocks;
    mFreeBlocks = block->higher;
    *block = Block{};
    block->weight = weight;
    block->lower = below;
    block->higher = below ? below->higher : mLowest;
    if (block->higher) block->higher->lower = block;
    if (below)
        below->higher = block;
    else
        mLowest = block;
    return block;
}

void NetHuffmanCoder::StartTree() {
    mNodeCount = 0;
    mFreeBlocks = nullptr;
    for (Block& block : mBlocks) {
        block.higher = mFreeBlocks;
        mFreeBlocks = &block;
    }
    mLowest = nullptr;
    for (Node*& leaf : mLeaves) leaf = nullptr;
    mRoot = mNyt = NewNode(0, 0);
}

void NetHuffmanCoder::PushFront(Node* node, Block* block) {
    node->block = block;
    node->blockPrev = nullptr;
    node->blockNext = block->front;
    if (block->front)
        block->front->blockPrev = node;
    else
        block->back = node;
    block->front = node;
}

void NetHuffmanCoder::Unlink(Node* node) {
    Block* block = node->block;
    if (node->blockPrev)
        node->blockPrev->blockNext = node->blockNext;
    else
        block->front = node->blockNext;
    if (node->blockNext)
        node->blockNext->blockPrev = node->blockPrev;
    else
        block->back = node->blockPrev;
    node->blockPrev = node->blockNext = nullptr;
    node->block = nullptr;
    if (!block->front) {
        // An empty block leaves the list.
        if (block->lower)
            block->lower->higher = block->higher;
        else
            mLowest = block->higher;
        if (block->higher) block->higher->lower = block->lower;
        block->higher = mFreeBlocks;
        mFreeBlocks = block;
    }
}

void NetHuffmanCoder::Increment(Node* node) {
    Block* from = node->block;
    Block* to = from->higher;
    if (!to || to->weight != node->weight + 1) to = NewBlock(node->weight + 1, from);
    Unlink(node);
    ++node->weight;
    PushFront(node, to);
}

void NetHuffmanCoder::JoinWeightOne(Node* node) {
    Block* block = mLowest && mLowest->weight == 1 ? mLowest : NewBlock(1, nullptr);
    PushFront(node, block);
}

void NetHuffmanCoder::Exchange(Node* a, Node* b) {
    // The nodes keep their places in the tree and in their block list (both have
    // the same weight) and swap what they hold.
    std::swap(a->symbol, b->symbol);
    std::swap(a->left, b->left);
    std::swap(a->right, b->right);
    for (Node* node : {a, b}) {
        if (node->left) node->left->parent = node;
        if (node->right) node->right->parent = node;
        if (node->IsLeaf() && node != mNyt) mLeaves[node->symbol] = node;
    }
}

void NetHuffmanCoder::UpdateFrom(Node* p) {
    while (p) {
        // Every node met here weighs at least 1, so it is in a block.
        Node* leader = p->block->back;
        bool stop = false;
        if (leader == p) {
            // p leads its block already.
        } else if (leader == p->parent) {
            UpdateFrom(p->parent);
            stop = true;
        } else {
            Exchange(p, leader);
            p = leader;
        }
        // p is now the last of its block: it leaves it for the block of weight + 1.
        Increment(p);
        if (stop) return;
        p = p->parent;
    }
}

void NetHuffmanCoder::AddSymbol(uint8_t symbol) {
    Node* old = mNyt;
    old->weight = 1;
    JoinWeightOne(old);
    Node* leaf = NewNode(symbol, 1);
    old->right = leaf;
    leaf->parent = old;
    mLeaves[symbol] = leaf;
    JoinWeightOne(leaf);
    Node* escape = NewNode(0, 0);
    old->left = escape;
    escape->parent = old;
    mNyt = escape;
    UpdateFrom(old->parent);
}

namespace {

template <class N>
void PutCode(const N* node, BitWriter& out) {
    // Gathered leaf to root, written root to leaf; most codes fit one word.
    uint64_t word = 0;
    uint32_t depth = 0;
    for (; node->parent && depth < 64; node = node->parent, ++depth)
        word |= uint64_t(node->parent->right == node) << depth;
    if (node->parent) {
        bool path[kMaxDepth];
        size_t deep = 0;
        for (; node->parent && deep < kMaxDepth; node = node->parent)
            path[deep++] = node->parent->right == node;
        while (deep > 0) out.Put(path[--deep], 1);
    }
    while (depth > 16) {
        depth -= 16;
        out.Put(uint32_t(word >> depth), 16);
    }
    if (depth > 0) out.Put(uint32_t(word), depth);
}

} // namespace

void NetHuffmanCoder::Encode(const uint8_t* bytes, size_t count, NetBitStream& out) {
    StartTree();
    BitWriter writer(mBuffer);
    for (size_t i = 0; i < count; ++i) {
        const uint8_t x = bytes[i];
        if (Node* leaf = mLeaves[x]) {
            PutCode(leaf, writer);
            UpdateFrom(leaf);
        } else {
            if (mNyt != mRoot) PutCode(mNyt, writer);
            writer.Put(x, 8);
            AddSymbol(x);
        }
    }
    const uint64_t bits = writer.Finish();
    // Appended in pieces the stream's bit count can take.
    constexpr uint64_t kPiece = uint64_t(1) << 28;
    for (uint64_t at = 0; at < bits; at += kPiece)
        out.WritePayload(mBuffer.data() + at / 8, uint32_t(std::min(kPiece, bits - at)));
}

bool NetHuffmanCoder::Decode(NetBitStream& in, uint32_t bitCount, std::vector<uint8_t>& bytes,
                             size_t maxBytes) {
    StartTree();
    // Every one of the bits is read before the decoding ends, so asking for more than
    // the stream holds can only fail.
    if (bitCount > in.GetBitsLeft()) return false;
    const uint32_t start = in.GetReadPosition();
    const uint32_t first = start / 8;
    const uint32_t last = uint32_t((uint64_t(start) + bitCount + 7) / 8);
    mBuffer.resize(last - first);
    for (uint32_t i = first; i < last; ++i) mBuffer[i - first] = in.GetByte(i);
    const uint8_t* data = mBuffer.data();
    uint64_t at = start % 8; // position in data
    const uint64_t end = at + bitCount;
    auto bit = [&] {
        const bool b = (data[at / 8] >> (7 - at % 8)) & 1;
        ++at;
        return b;
    };
    bool ok = true;
    while (at < end) {
        Node* node = mRoot;
        while (!node->IsLeaf()) {
            if (at == end) {
                ok = false;
                break;
            }
            node = bit() ? node->right : node->left;
            if (!node) {
                ok = false;
                break;
            }
        }
        if (!ok) break;
        if (bytes.size() >= maxBytes) {
            ok = false;
            break;
        }
        if (node != mNyt) {
            bytes.push_back(node->symbol);
            UpdateFrom(node);
        } else {
            if (end - at < 8) {
                ok = false;
                break;
            }
            uint8_t x = 0;
            for (int k = 0; k < 8; ++k) x = uint8_t((x << 1) | bit());
            bytes.push_back(x);
            AddSymbol(x);
        }
    }
    in.SetReadPosition(uint32_t(start + (at - start % 8)));
    return ok;
}
